/*
 * Maps an HRESULT to fixed English text through a constant table that is scanned from the top. The
 * texts keep their full stops here; OleError::fromCode trims them and builds a numeric message for
 * a code that has no row. The array's size is written out, so adding a row means raising it too.
 */
#include "com/error_texts.h"

#include <array>
#include <utility>

namespace com {

namespace {

// Exactly as FormatMessage gives them on an English Windows, full stop included: the client trims
// trailing blanks and full stops itself.
constexpr std::array<std::pair<HRESULT, std::string_view>, 27> kSystemTexts = {{
    {E_NOTIMPL, "Not implemented"},
    {E_NOINTERFACE, "No such interface supported"},
    {E_POINTER, "Invalid pointer"},
    {E_FAIL, "Unspecified error"},
    {E_UNEXPECTED, "Catastrophic failure"},
    {E_ACCESSDENIED, "Access is denied."},
    {E_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
    {E_INVALIDARG, "The parameter is incorrect."},
    {CLASS_E_NOAGGREGATION, "Class does not support aggregation (or class object is remote)"},
    {REGDB_E_CLASSNOTREG, "Class not registered"},
    {CO_E_NOTINITIALIZED, "CoInitialize has not been called."},
    {CO_E_CLASSSTRING, "Invalid class string"},
    {RPC_E_CHANGED_MODE, "Cannot change thread mode after it is set."},
    {DISP_E_UNKNOWNINTERFACE, "Unknown interface."},
    {DISP_E_MEMBERNOTFOUND, "Member not found."},
    {DISP_E_PARAMNOTFOUND, "Parameter not found."},
    {DISP_E_TYPEMISMATCH, "Type mismatch."},
    {DISP_E_UNKNOWNNAME, "Unknown name."},
    {DISP_E_BADVARTYPE, "Bad variable type."},
    {DISP_E_EXCEPTION, "Exception occurred."},
    {DISP_E_OVERFLOW, "Out of present range."},
    {DISP_E_BADINDEX, "Invalid index."},
    {DISP_E_BADPARAMCOUNT, "Invalid number of parameters."},
    {DISP_E_PARAMNOTOPTIONAL, "Parameter not optional."},
    {S_OK, "The operation completed successfully."},
    {S_FALSE, "Incorrect function."},
    {hresult(0x80070002), "The system cannot find the file specified."},
}};

}  // namespace

// The view returned points into a string literal, so it stays valid for the whole run and callers
// need not copy it. Success codes have rows as well, so finding a text does not mean that the code
// is a failure.
std::optional<std::string_view> systemMessage(HRESULT code) {
    for (const auto& [value, message] : kSystemTexts) {
        if (value == code) return message;
    }
    // An empty optional, rather than an empty text, is what sends OleError::fromCode to its "OLE
    // error" format.
    return std::nullopt;
}

}  // namespace com
