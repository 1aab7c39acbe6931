#include "vcl/save_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QSettings>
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
    if (!m_fileName.empty()) dialog.selectFile(nameOf(m_fileName));
    const bool sizing = m_options.testFlag(Option::EnableSizing);
    dialog.setSizeGripEnabled(sizing);
    if (!sizing) dialog.setFixedSize(dialog.sizeHint());

    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    m_fileName = toPath(chosen.first());
    // With the patterns hidden, Qt 6.4 answers with the text shown rather than the filter.
    const QString selected = dialog.selectedNameFilter();
    qsizetype filter = m_nameFilters.indexOf(selected);
    if (filter < 0) filter = m_descriptions.indexOf(selected);
    if (filter >= 0) m_filterIndex = static_cast<int>(filter) + 1;
    return true;
}

}  // namespace vcl
