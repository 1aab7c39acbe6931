/*
 * Runs the file search on a worker thread and shows its results in a dialog. The worker touches no
 * widget: it queues calls to showLooking, showFound and showOutcome, which run on the dialog's own
 * thread. Each file found becomes a row and an entry of m_paths at the same index, and ticked rows
 * are handed to the shared ProfileStores. Whatever changes the profile must be followed by
 * profileChanged, so that the rows match it again.
 */
#include "profile_tool/find_dialog.h"

#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <chrono>

#include "profile_tool/path_text.h"
#include "ui_find_dialog.h"

namespace outlook::profile_tool {

namespace {

// The values are the tree's column indexes, so their order must match the columns of the form.
// kName also carries the check box.
enum Column { kName, kFolder, kSize, kKind, kInProfile };

// The search enters thousands of folders a second; the line that says where it is looking is
// repainted at most this often.
constexpr auto kProgressPace = std::chrono::milliseconds(100);

QString foundText(int count) {
    if (count == 0) return QStringLiteral("no se ha encontrado ningún archivo de Outlook");
    if (count == 1) return QStringLiteral("se ha encontrado 1 archivo de Outlook");
    return QStringLiteral("se han encontrado %1 archivos de Outlook").arg(count);
}

}  // namespace

FindDialog::FindDialog(ProfileStores& stores, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FindDialog>()), m_stores(stores) {
    m_ui->setupUi(this);
    // Closing deletes the dialog, so it must be created with new and not be used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    QHeaderView& header = *m_ui->found->header();
    header.setSectionResizeMode(kFolder, QHeaderView::Stretch);
    m_ui->found->setColumnWidth(kName, 210);
    m_ui->found->setColumnWidth(kSize, 80);
    m_ui->found->setColumnWidth(kKind, 220);
    m_ui->found->setColumnWidth(kInProfile, 80);
    m_ui->progress->setText(QStringLiteral("Buscando…"));

    connect(m_ui->stop, &QPushButton::clicked, this, &FindDialog::stop);
    connect(m_ui->add, &QPushButton::clicked, this, &FindDialog::addTicked);
    connect(m_ui->close, &QPushButton::clicked, this, &QDialog::reject);
    // Closing by any route that finishes the dialog also asks the search to stop, so the
    // destructor has less to wait for.
    connect(this, &QDialog::finished, this, &FindDialog::stop);
    connect(m_ui->found, &QTreeWidget::itemChanged, this, &FindDialog::updateAddButton);

    // The thread reaches the dialog only through events posted to it, which go with it; it
    // never outlives the dialog (see the destructor).
    m_search = std::jthread([this, places = stores.places()](std::stop_token stop) {
        auto lastShown = std::chrono::steady_clock::time_point();
        SearchEvents events;
        // Capturing by reference is sound because events and lastShown live until searchDataFiles
        // returns, and it calls this only while it runs.
        events.entering = [&](const std::filesystem::path& folder, std::size_t unreadable) {
            const auto now = std::chrono::steady_clock::now();
            // If a folder was shown at 0 ms, those entered at 40 and 99 ms are dropped and one at
            // 100 ms is shown. A dropped call also drops its unreadable count, which a later call
            // or the outcome makes good.
            if (now - lastShown < kProgressPace) return;
            lastShown = now;
            QMetaObject::invokeMethod(
                this,
                [this, text = fromPath(folder), unreadable] { showLooking(text, unreadable); },
                Qt::QueuedConnection);
        };
        // Not paced like the folders: a dropped call here would lose a row.
        events.found = [this](const FoundDataFile& file) {
            QMetaObject::invokeMethod(
                this, [this, file] { showFound(file); }, Qt::QueuedConnection);
        };
        const SearchOutcome outcome = searchDataFiles(places, events, stop);
        // Posted last to the same receiver, so it is handled after every showFound and the row
        // count it reports is complete.
        QMetaObject::invokeMethod(
            this, [this, outcome] { showOutcome(outcome); }, Qt::QueuedConnection);
    });
}

FindDialog::~FindDialog() {
    // Stop first, then join, while the dialog is still whole: the worker posts to this object
    // until it returns. Calls still queued by then are discarded with the dialog.
    m_search.request_stop();
    if (m_search.joinable()) m_search.join();
}

QTreeWidget* FindDialog::list() const {
    return m_ui->found;
}
QLabel* FindDialog::progress() const {
    return m_ui->progress;
}
QLabel* FindDialog::skipped() const {
    return m_ui->skipped;
}
QPushButton* FindDialog::stopButton() const {
    return m_ui->stop;
}

void FindDialog::showLooking(const QString& folder, std::size_t unreadable) {
    showSkipped(unreadable);
    // Calls queued before a stop may arrive after it; without this test they would overwrite the
    // "Deteniendo…" text. The skipped count above is still brought up to date.
    if (!m_searching || m_search.get_stop_token().stop_requested()) return;
    const QString text = QStringLiteral("Buscando en %1…").arg(folder);
    QLabel& progress = *m_ui->progress;
    progress.setToolTip(folder);
    // Cut in the middle, so both the start and the end of a long path stay readable; the tooltip
    // has it whole. The minimum of 200 pixels keeps some text when the label is still narrow.
    progress.setText(
        progress.fontMetrics().elidedText(text, Qt::ElideMiddle, std::max(progress.width(), 200)));
}

void FindDialog::showFound(const FoundDataFile& file) {
    // Row i belongs to m_paths[i]. Rows are only appended, and sorting the tree or removing a row
    // would break the match.
    m_paths.push_back(file.path);
    auto* row = new QTreeWidgetItem;
    row->setText(kName, fromPath(file.path.filename()));
    row->setText(kFolder, fromPath(file.path.parent_path()));
    row->setText(kSize, QLocale().formattedDataSize(static_cast<qint64>(file.size), 1,
                                                    QLocale::DataSizeTraditionalFormat));
    // The exact byte count, kept beside the rounded, localised text.
    row->setData(kSize, Qt::UserRole, QVariant::fromValue(static_cast<qulonglong>(file.size)));
    row->setTextAlignment(kSize, Qt::AlignRight | Qt::AlignVCenter);
    row->setText(kKind, QString::fromUtf8(dataFileKindText(file.kind)));
    row->setToolTip(kName, fromPath(file.path));
    row->setToolTip(kFolder, fromPath(file.path.parent_path()));
    // Keeps itemChanged quiet while the row is set up. A new row is never ticked, so the Add
    // button needs no update.
    const QSignalBlocker quiet(m_ui->found);
    markInProfile(*row, file.path);
    m_ui->found->addTopLevelItem(row);
}

void FindDialog::showOutcome(const SearchOutcome& outcome) {
    // From here on stop() does nothing, so closing the dialog later leaves the final text alone.
    m_searching = false;
    m_ui->stop->setEnabled(false);
    showSkipped(outcome.unreadableFolders);
    const QString how = outcome.stopped ? QStringLiteral("Búsqueda detenida: ")
                                        : QStringLiteral("Búsqueda terminada: ");
    m_ui->progress->setText(how + foundText(m_ui->found->topLevelItemCount()) + '.');
    m_ui->progress->setToolTip(QString());
}

// A count of zero clears the label.
void FindDialog::showSkipped(std::size_t unreadable) {
    QString text;
    if (unreadable == 1) {
        text = QStringLiteral("1 carpeta no se pudo leer");
    } else if (unreadable > 1) {
        text = QStringLiteral("%1 carpetas no se pudieron leer").arg(unreadable);
    }
    m_ui->skipped->setText(text);
}

// Only asks: m_searching stays true until the worker notices and showOutcome arrives. The test
// makes a second call, such as closing after pressing Stop, harmless.
void FindDialog::stop() {
    if (!m_searching || m_search.get_stop_token().stop_requested()) return;
    m_search.request_stop();
    m_ui->stop->setEnabled(false);
    m_ui->progress->setText(QStringLiteral("Deteniendo la búsqueda…"));
    m_ui->progress->setToolTip(QString());
}

void FindDialog::addTicked() {
    std::vector<std::filesystem::path> ticked;
    for (int i = 0; i < m_ui->found->topLevelItemCount(); ++i) {
        const std::filesystem::path& path = m_paths[static_cast<std::size_t>(i)];
        // The profile is asked again, so a file added to it since the row was last marked is not
        // added twice.
        if (m_ui->found->topLevelItem(i)->checkState(kName) == Qt::Checked &&
            !m_stores.holds(path)) {
            ticked.push_back(path);
        }
    }
    if (ticked.empty()) return;
    try {
        m_stores.add(ticked);
    } catch (const std::exception& error) {
        // The rows are untouched on failure, so the ticks remain and the user can try again.
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(error.what()));
        return;
    }
    // The rows are refreshed before the signal, so its receivers find the dialog already in step
    // with the profile.
    profileChanged();
    emit storesAdded();
}

void FindDialog::profileChanged() {
    {
        // Marking a row can change its items, and each change would run updateAddButton over the
        // whole list. The block ends with this scope, and the button is then updated once.
        const QSignalBlocker quiet(m_ui->found);
        for (int i = 0; i < m_ui->found->topLevelItemCount(); ++i) {
            markInProfile(*m_ui->found->topLevelItem(i), m_paths[static_cast<std::size_t>(i)]);
        }
    }
    updateAddButton();
}

// A file the profile holds already shows so and cannot be ticked; any other keeps its tick.
void FindDialog::markInProfile(QTreeWidgetItem& row, const std::filesystem::path& file) {
    const bool held = m_stores.holds(file);
    row.setText(kInProfile, held ? QStringLiteral("Sí") : QStringLiteral("No"));
    if (held) {
        // An invalid value removes the box itself rather than unticking it; checkState then reads
        // as Unchecked, so the row no longer counts for the Add button.
        row.setData(kName, Qt::CheckStateRole, QVariant());
        row.setFlags(row.flags() & ~Qt::ItemIsUserCheckable);
    } else if (!row.data(kName, Qt::CheckStateRole).isValid()) {
        // Reached by a new row, or by one whose file has left the profile: it gets an empty box. A
        // row that already has a box skips this, which preserves its tick.
        row.setFlags(row.flags() | Qt::ItemIsUserCheckable);
        row.setCheckState(kName, Qt::Unchecked);
    }
}

// Runs on each itemChanged, hence on every tick, and after profileChanged, whose own changes are
// silenced.
void FindDialog::updateAddButton() {
    bool anyTicked = false;
    for (int i = 0; i < m_ui->found->topLevelItemCount(); ++i) {
        anyTicked = anyTicked || m_ui->found->topLevelItem(i)->checkState(kName) == Qt::Checked;
    }
    m_ui->add->setEnabled(anyTicked);
}

}  // namespace outlook::profile_tool
