#include "vcl/save_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QLocale>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTreeView>
#include <algorithm>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "vcl/qt_text.h"

namespace vcl {

namespace {

// QFileDialog reads the folders last visited, their history and its sidebar from Qt's own
// settings ("QtProject"), and writes them back each time one goes, always in Qt's native format
// whatever the default format says. The program keeps no state, so Qt's settings files are sent
// below a device file: no folder can be made there, not even by root, and nothing is read.
void keepNoQtSettings() {
    static const bool moved = [] {
        const QString nowhere = QStringLiteral("/dev/null");
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
                QSettings::setPath(format, scope, nowhere);
            }
        }
        return true;
    }();
    (void)moved;
}

// VCL's "*.*" stands for every file; in Qt it would ask for a dot in the name.
QString toQtPattern(QString pattern) {
    pattern = pattern.trimmed();
    return pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern;
}

// The description and the patterns of each pair; a last description without patterns is
// dropped.
std::vector<std::pair<QString, QStringList>> pairsOf(std::string_view vclFilter) {
    const QStringList parts = toQString(vclFilter).split(u'|');
    std::vector<std::pair<QString, QStringList>> pairs;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts.at(i + 1).split(u';', Qt::SkipEmptyParts)) {
            patterns << toQtPattern(pattern);
        }
        pairs.emplace_back(parts.at(i), patterns);
    }
    return pairs;
}

QString nameOf(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

std::filesystem::path toPath(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

// Windows opens a save dialog whose initial folder is unset in the folder the program saved to
// last, which it keeps between runs; here that folder is kept in the user's configuration,
// beside the profile of the stand-in Outlook.
std::filesystem::path lastFolderFile() {
    return toPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) /
           "quendral-tavimor" / "last-save-folder";
}

// The folder saved to last while it is still there, else the user's documents folder, else the
// home folder.
QString initialFolder() {
    std::ifstream in(lastFolderFile(), std::ios::binary);
    std::string last;
    if (in && std::getline(in, last) && !last.empty()) {
        std::error_code error;
        if (std::filesystem::is_directory(last, error)) return nameOf(last);
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

// A folder that cannot be remembered is no reason to fail the save: the next dialog opens in
// the documents folder instead.
void rememberFolder(const std::filesystem::path& folder) {
    const std::filesystem::path file = lastFolderFile();
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return;
    const std::filesystem::path temporary = file.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << folder.string() << '\n';
        if (!out.flush()) {
            std::filesystem::remove(temporary, error);
            return;
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) std::filesystem::remove(temporary, error);
}

// On a Spanish desktop Qt's catalogue leaves the list's kind of a folder in English ("Folder");
// elsewhere the dialog keeps Qt's words, in the desktop's language like the rest of it.
class SpanishFileTypes : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        return info.isDir() ? QStringLiteral("Carpeta") : QFileIconProvider::type(info);
    }
};

// Qt's dialog opens at a size that cuts the columns' titles and the side bar's places; a wider
// one shows them whole, as Windows' own dialog does.
void sizeToShowEverything(QFileDialog& dialog) {
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setMinimumSectionSize(60);
        header->resizeSection(0, 260);
        for (int column = 1; column < header->count(); ++column) {
            const int title = header->fontMetrics().horizontalAdvance(
                                  header->model()->headerData(column, Qt::Horizontal).toString()) +
                              24;
            header->resizeSection(column, std::max(header->sectionSize(column), title));
        }
    }
    if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"))) {
        splitter->setSizes({170, 640});
    }
    dialog.resize(dialog.sizeHint().expandedTo(QSize(820, 480)));
}

}  // namespace

void SaveDialog::setFilter(std::string_view filter) {
    m_filter = filter;
    m_nameFilters.clear();
    m_descriptions.clear();
    for (const auto& [description, patterns] : pairsOf(filter)) {
        m_nameFilters << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
        // Qt shows what comes before the patterns, with its spaces simplified.
        m_descriptions << description.simplified();
    }
}

bool SaveDialog::execute(QWidget* owner) {
    keepNoQtSettings();
    // Made before the dialog, whose model asks it from a thread of its own until the dialog goes.
    SpanishFileTypes types;
    QFileDialog dialog(owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle(toQString(m_title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite,
                     !m_options.testFlag(Option::OverwritePrompt));
    // Each description already reads as VCL's filter wants it seen; Qt would repeat the
    // patterns after it.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!m_nameFilters.isEmpty()) {
        dialog.setNameFilters(m_nameFilters);
        if (m_filterIndex >= 1 && m_filterIndex <= m_nameFilters.size()) {
            dialog.selectNameFilter(m_nameFilters.at(m_filterIndex - 1));
        }
    }
    dialog.setDefaultSuffix(toQString(m_defaultExt));
    if (QLocale::system().language() == QLocale::Spanish) dialog.setIconProvider(&types);
    dialog.setDirectory(initialFolder());
    if (!m_fileName.empty()) dialog.selectFile(nameOf(m_fileName));
    sizeToShowEverything(dialog);
    const bool sizing = m_options.testFlag(Option::EnableSizing);
    dialog.setSizeGripEnabled(sizing);
    if (!sizing) dialog.setFixedSize(dialog.size());

    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    m_fileName = toPath(chosen.first());
    rememberFolder(m_fileName.parent_path());
    // With the patterns hidden, Qt 6.4 answers with the text shown rather than the filter.
    const QString selected = dialog.selectedNameFilter();
    qsizetype filter = m_nameFilters.indexOf(selected);
    if (filter < 0) filter = m_descriptions.indexOf(selected);
    if (filter >= 0) m_filterIndex = static_cast<int>(filter) + 1;
    return true;
}

}  // namespace vcl
