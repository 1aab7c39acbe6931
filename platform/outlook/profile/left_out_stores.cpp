/*
 * Composes the Spanish message about stores that could not be opened and holds the one
 * process-wide notice that can show it. The two are independent: nothing here calls the notice.
 */
#include "profile/left_out_stores.h"

#include "store/store_texts.h"

namespace outlook::profile {

namespace {

// A function-local static is built on first use, so a notice can be set even while other globals
// are still being initialised.
std::shared_ptr<LeftOutNotice>& current() {
    static std::shared_ptr<LeftOutNotice> notice;
    return notice;
}

}  // namespace

std::string leftOutText(const std::vector<LeftOutStore>& stores) {
    // Only a count of exactly one takes the singular; an empty list would read as "0 almacenes".
    std::string text = stores.size() == 1
                           ? "No se ha podido abrir este almacén del perfil de Outlook, que queda "
                             "fuera de las listas de carpetas:"
                           : "No se han podido abrir estos " + std::to_string(stores.size()) +
                                 " almacenes del perfil de Outlook, que quedan fuera de las "
                                 "listas de carpetas:";
    for (const LeftOutStore& leftOut : stores) {
        text += "\n\n";
        // The box says once, at its end, where to mend the profile.
        text += store::withoutProfileToMend(leftOut.reason);
        text += '.';
    }
    text += "\n\nLos demás almacenes se pueden usar. Corrija el perfil con \"";
    text += store::kProfileToolName;
    text += "\" y vuelva a abrir el programa.";
    return text;
}

void setLeftOutNotice(std::shared_ptr<LeftOutNotice> notice) {
    current() = std::move(notice);
}

// Returns a shared copy, so a notice being used outlives its replacement by setLeftOutNotice.
std::shared_ptr<LeftOutNotice> leftOutNotice() {
    return current();
}

}  // namespace outlook::profile
