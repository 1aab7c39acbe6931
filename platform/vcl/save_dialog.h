#pragma once

#include <QFlags>
#include <QStringList>
#include <filesystem>
#include <string>
#include <string_view>

class QWidget;

namespace vcl {

// VCL's TSaveDialog, shown as Qt's own file dialog rather than the desktop's, so that it behaves
// the same everywhere. It is made anew for each execute(). Like Windows' dialog without an
// initial folder it opens where the program saved last, else in the user's documents folder;
// that one folder is kept between runs, in the user's configuration
// ($XDG_CONFIG_HOME/quendral-tavimor/last-save-folder). Nothing else of it outlives the program:
// neither the folders visited nor their history.
//
// Texts (title, filter, default extension) are Windows-1252. The file name is a path, as the
// file system spells it, since a folder's name need not fit in Windows-1252.
class SaveDialog {
public:
    enum class Option {
        // Asks before a chosen file that exists is replaced.
        OverwritePrompt = 0x1,
        // Qt's dialog has no "open as read-only" box to hide; accepted for VCL's sake.
        HideReadOnly = 0x2,
        // The user may resize the dialog; without it the dialog keeps the size it opens with.
        EnableSizing = 0x4,
    };
    Q_DECLARE_FLAGS(Options, Option)

    std::string title() const { return m_title; }
    void setTitle(std::string_view title) { m_title = title; }

    // Before execute(), the name proposed; after it, the path the user chose.
    const std::filesystem::path& fileName() const { return m_fileName; }
    void setFileName(const std::filesystem::path& fileName) { m_fileName = fileName; }

    // Without the dot. Added to a name typed without an extension.
    std::string defaultExt() const { return m_defaultExt; }
    void setDefaultExt(std::string_view extension) { m_defaultExt = extension; }

    // In VCL's syntax, description and patterns in pairs: "Texto (*.txt)|*.txt|Todo|*.*".
    std::string filter() const { return m_filter; }
    void setFilter(std::string_view filter);
    // 1-based, as in VCL: the filter shown first, and after execute() the one the user chose.
    int filterIndex() const { return m_filterIndex; }
    void setFilterIndex(int index) { m_filterIndex = index; }

    Options options() const { return m_options; }
    void setOptions(Options options) { m_options = options; }

    // Shows the dialog modally over the owner. True when the user chose a file, which is then
    // fileName(); false when cancelled, with nothing changed.
    bool execute(QWidget* owner);

private:
    std::string m_title;
    std::filesystem::path m_fileName;
    std::string m_defaultExt;
    std::string m_filter;
    // The filter in Qt's syntax, one "description (patterns)" per VCL pair, and each
    // description as the list of types shows it.
    QStringList m_nameFilters;
    QStringList m_descriptions;
    int m_filterIndex = 1;
    Options m_options;
};

}  // namespace vcl

Q_DECLARE_OPERATORS_FOR_FLAGS(vcl::SaveDialog::Options)
