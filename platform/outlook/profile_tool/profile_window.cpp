/*
 * Shows the entries of ProfileStores as rows, row i being entry i, and turns clicks and drops into
 * calls on it. Buttons that act on the selected store go through apply, while added stores come
 * from a chooser, a drop or the find dialog. These paths end in refill, which rebuilds the rows
 * from the entries and picks the one to select; updateButtons then sets the buttons and the text
 * below to suit. Exceptions from ProfileStores are caught here and shown in a box. Closing first
 * settles what becomes of the unreadable stores, then closes the find dialog.
 */
#include "profile_tool/profile_window.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>

#include "profile/store_opening.h"
#include "profile_tool/find_dialog.h"
#include "profile_tool/path_text.h"
#include "store/store_texts.h"
#include "ui_profile_window.h"

namespace outlook::profile_tool {

namespace {

// A drag from a file manager: files and folders of this computer.
bool bringsLocalFiles(const QMimeData* data) {
    if (!data || !data->hasUrls()) return false;
    for (const QUrl& url : data->urls()) {
        // One local file is enough to take the drag; addDropped passes over the URLs that are not
        // local.
        if (url.isLocalFile()) return true;
    }
    return false;
}

// "3 elementos en 2 carpetas", in the singular where the count is one.
QString contentsText(const StoreEntry& entry) {
    const auto counted = [](std::size_t n, const char* one, const char* many) {
        // Only 1 takes the singular, so zero reads "0 elementos".
        return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? one : many);
    };
    return QStringLiteral("Se puede leer: ") + counted(entry.itemCount, "elemento", "elementos") +
           QStringLiteral(" en ") + counted(entry.folderCount, "carpeta", "carpetas") +
           QLatin1Char('.');
}

QString stateText(const StoreEntry& entry) {
    switch (entry.state) {
        case StoreState::Readable:
            return QStringLiteral("Se puede leer");
        case StoreState::Protected:
            return QStringLiteral("Protegido por contraseña");
        case StoreState::Unreadable:
            break;
    }
    return QStringLiteral("No se puede leer");
}

std::optional<std::filesystem::path> chooseDataFile(QWidget* parent) {
    const QString file = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Añadir un archivo de datos de Outlook"), QString(),
        QStringLiteral("Archivos de datos de Outlook (*.pst *.ost);;Todos los archivos (*)"),
        nullptr, QFileDialog::DontUseNativeDialog);
    // Qt gives an empty name when the dialog is cancelled.
    if (file.isEmpty()) return std::nullopt;
    return toPath(file);
}

std::optional<std::filesystem::path> chooseStoreDirectory(QWidget* parent) {
    const QString folder = QFileDialog::getExistingDirectory(
        parent, QStringLiteral("Añadir una carpeta de almacén"), QString(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (folder.isEmpty()) return std::nullopt;
    return toPath(folder);
}

}  // namespace

// The window keeps a reference to stores, which must therefore outlive it.
ProfileWindow::ProfileWindow(ProfileStores& stores, QWidget* parent)
    : QWidget(parent),
      m_ui(std::make_unique<Ui::ProfileWindow>()),
      m_stores(stores),
      m_chooseFile(chooseDataFile),
      m_chooseDirectory(chooseStoreDirectory) {
    // Creates the widgets that m_ui points to, so nothing may use them before this.
    m_ui->setupUi(this);
    setWindowTitle(QString::fromUtf8(store::kProfileToolName));
    QTreeWidget& list = *m_ui->stores;
    list.setColumnWidth(0, 200);
    list.setColumnWidth(1, 170);
    m_ui->detail->setMinimumHeight(2 * m_ui->detail->fontMetrics().lineSpacing());
    m_ui->where->setText(QStringLiteral("Perfil: %1").arg(fromPath(stores.location())));

    // The chooser is read at each click, so one set after construction through setDirectoryChooser
    // takes effect in the same way for directories.
    connect(m_ui->addFile, &QPushButton::clicked, this, [this] { addFrom(m_chooseFile); });
    connect(m_ui->addDirectory, &QPushButton::clicked, this,
            [this] { addFrom(m_chooseDirectory); });
    connect(m_ui->find, &QPushButton::clicked, this, &ProfileWindow::openFindDialog);
    connect(m_ui->remove, &QPushButton::clicked, this,
            [this] { apply([this](std::size_t i) { m_stores.remove(i); }); });
    connect(m_ui->up, &QPushButton::clicked, this,
            [this] { apply([this](std::size_t i) { m_stores.moveUp(i); }); });
    connect(m_ui->down, &QPushButton::clicked, this,
            [this] { apply([this](std::size_t i) { m_stores.moveDown(i); }); });
    connect(m_ui->unlock, &QPushButton::clicked, this,
            [this] { apply([this](std::size_t i) { m_stores.unlock(i); }); });
    connect(m_ui->close, &QPushButton::clicked, this, &QWidget::close);
    connect(&list, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    // The list's own drag and drop moves items; a drop of files is the window's to handle.
    list.viewport()->setAcceptDrops(true);
    // A scrolling list gets its drag and drop events on its viewport, so a filter on the list
    // itself would miss them.
    list.viewport()->installEventFilter(this);
    refill(m_stores.entries().empty() ? std::nullopt : std::optional<std::size_t>(0));
}

// Defined here because unique_ptr needs the full Ui::ProfileWindow to delete it, and the header
// only declares that type.
ProfileWindow::~ProfileWindow() = default;

QTreeWidget* ProfileWindow::list() const {
    return m_ui->stores;
}

QLabel* ProfileWindow::detail() const {
    return m_ui->detail;
}

void ProfileWindow::addFrom(const Chooser& chooser) {
    const auto chosen = chooser(this);
    if (!chosen) return;
    try {
        m_stores.add(*chosen);
    } catch (const std::exception& error) {
        showFailure(error);
        return;
    }
    // ProfileStores appends, so the new store is the last entry. After a failure the entries are
    // unchanged and the rows need no rebuilding.
    refill(m_stores.entries().size() - 1);
}

FindDialog* ProfileWindow::findDialog() const {
    return m_find;
}

void ProfileWindow::openFindDialog() {
    // A search that was closed waits to be deleted; a new one starts at once.
    if (m_find && m_find->isVisible()) {
        m_find->raise();
        m_find->activateWindow();
        return;
    }
    // Not modal: a search over a slow disk may take long, and the list stays usable meanwhile.
    m_find = new FindDialog(m_stores, this);
    connect(m_find, &FindDialog::storesAdded, this,
            [this] { refill(m_stores.entries().size() - 1); });
    m_find->show();
}

// What neither "Añadir archivo…" nor "Añadir carpeta…" would add is refused, saying why, and the
// rest added in the order dropped.
void ProfileWindow::addDropped(const QList<QUrl>& urls) {
    // Paths are sorted out before anything is added. If a and c are stores and b is not, one call
    // adds a then c, c is selected, and the box names b.
    std::vector<std::filesystem::path> stores;
    QStringList refused;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        const std::filesystem::path path = toPath(url.toLocalFile());
        const profile::StorePath kind = profile::storePathKind(path);
        if (kind == profile::StorePath::StoreDirectory || kind == profile::StorePath::DataFile) {
            stores.push_back(path);
        } else {
            refused << QStringLiteral("«%1» %2").arg(fromPath(path),
                                                     QString::fromUtf8(profile::whyNoStore(kind)));
        }
    }
    // Skipped when nothing is acceptable, since adding an empty list would still write the
    // profile.
    if (!stores.empty()) {
        try {
            m_stores.add(stores);
            refill(m_stores.entries().size() - 1);
        } catch (const std::exception& error) {
            showFailure(error);
        }
    }
    // Shown even when adding the others failed, as the two messages concern different paths.
    if (!refused.isEmpty()) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("No se ha añadido al perfil:\n") + refused.join('\n'));
    }
}

bool ProfileWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_ui->stores->viewport()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so this cast serves both event types.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // False hands the event on to the list, which goes on handling its own drags.
            if (!bringsLocalFiles(drag->mimeData())) return false;
            // The profile only refers to the files where they lie. Accepting a move could lead the
            // file manager to delete the originals.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!bringsLocalFiles(drop->mimeData())) return false;
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // Added once the drop is over: the file manager waits for its end, and a box saying
            // what was refused would keep it waiting.
            QMetaObject::invokeMethod(
                this, [this, urls = drop->mimeData()->urls()] { addDropped(urls); },
                Qt::QueuedConnection);
            return true;
        }
        default:
            return QWidget::eventFilter(watched, event);
    }
}

void ProfileWindow::closeEvent(QCloseEvent* event) {
    // Asked before the search is closed, so that choosing to stay leaves the search as it was.
    if (!keepOrRemoveUnreadable()) {
        event->ignore();
        return;
    }
    if (m_find) m_find->close();
    QWidget::closeEvent(event);
}

// Every change is written at once, so a store that cannot be read is in the profile already; the
// user decides, seeing each one named, whether it stays there when the tool closes. False when
// the tool is to stay open.
bool ProfileWindow::keepOrRemoveUnreadable() {
    std::vector<std::size_t> unreadable;
    QStringList named;
    const auto& entries = m_stores.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A protected store is not asked about: it lacks a password, not a file that can be read.
        if (entries[i].state != StoreState::Unreadable) continue;
        unreadable.push_back(i);
        named << QStringLiteral("• ") +
                     QString::fromUtf8(store::withoutProfileToMend(entries[i].detail));
    }
    if (unreadable.empty()) return true;
    const bool one = unreadable.size() == 1;
    QMessageBox question(
        QMessageBox::Question, windowTitle(),
        (one ? QStringLiteral("Este almacén del perfil no se puede leer:\n\n")
             : QStringLiteral("Estos almacenes del perfil no se pueden leer:\n\n")) +
            named.join(QStringLiteral("\n")) +
            (one ? QStringLiteral("\n\n¿Quiere mantenerlo en el perfil? "
                                  "Manténgalo si el disco o el archivo volverán "
                                  "a estar; el programa seguirá sin él mientras "
                                  "tanto.")
                 : QStringLiteral("\n\n¿Quiere mantenerlos en el perfil? "
                                  "Manténgalos si los discos o los archivos "
                                  "volverán a estar; el programa seguirá sin "
                                  "ellos mientras tanto.")),
        QMessageBox::NoButton, this);
    // Names and reasons may contain characters that Qt would otherwise take for markup.
    question.setTextFormat(Qt::PlainText);
    QPushButton* keep = question.addButton(QStringLiteral("&Mantener"), QMessageBox::YesRole);
    QPushButton* remove =
        question.addButton(QStringLiteral("&Quitar del perfil"), QMessageBox::DestructiveRole);
    QPushButton* stay = question.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    question.setDefaultButton(keep);
    // Escape or closing the box counts as Cancelar, which keeps the tool open and removes nothing.
    question.setEscapeButton(stay);
    question.exec();
    if (question.clickedButton() == keep) return true;
    if (question.clickedButton() != remove) return false;
    try {
        // Removed from the back so that the indices still to come stay valid. With 1 and 3 to
        // remove, taking 1 first would shift the store at 3 down to 2.
        for (auto i = unreadable.rbegin(); i != unreadable.rend(); ++i) m_stores.remove(*i);
    } catch (const std::exception& error) {
        showFailure(error);
        // Each removal is written on its own, so some may have succeeded before the failure; the
        // rows are rebuilt to show what is left.
        refill(std::nullopt);
        return false;
    }
    refill(m_stores.entries().empty() ? std::nullopt : std::optional<std::size_t>(0));
    return true;
}

// Runs a change on the selected store and keeps the selection on that store where it went.
void ProfileWindow::apply(const std::function<void(std::size_t)>& change) {
    const auto index = selected();
    if (!index) return;
    // A copy, not a reference, because the change may move or erase the entry it came from.
    const std::filesystem::path path = m_stores.entries()[*index].path;
    try {
        change(*index);
    } catch (const std::exception& error) {
        // Goes on to the rebuilding below, which finds the store by its path and so keeps it
        // selected.
        showFailure(error);
    }
    std::optional<std::size_t> select;
    const auto& entries = m_stores.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].path == path) select = i;
    }
    // The path is gone after a removal, so the store that took its place is selected, or the new
    // last one. Removing index 2 of three leaves two entries, and min(2, 1) selects 1. An emptied
    // list selects nothing.
    if (!select && !entries.empty()) select = std::min(*index, entries.size() - 1);
    refill(select);
}

void ProfileWindow::refill(std::optional<std::size_t> select) {
    // Every rebuilding also tells an existing find dialog, so a change from any button or drop
    // reaches it.
    if (m_find) m_find->profileChanged();
    m_ui->stores->clear();
    for (const StoreEntry& entry : m_stores.entries()) {
        // Giving the tree as parent appends the row and makes the tree its owner; clear deletes
        // it. The rows must keep the order of the entries, since selected returns a row number
        // that is used as an entry index.
        auto* row = new QTreeWidgetItem(m_ui->stores);
        row->setText(0, QString::fromUtf8(entry.name));
        row->setText(1, stateText(entry));
        row->setText(2, fromPath(entry.path));
        row->setToolTip(1, QString::fromUtf8(entry.detail));
        row->setToolTip(2, fromPath(entry.path));
        if (entry.state == StoreState::Unreadable) row->setForeground(1, QColor(0xB0, 0x00, 0x20));
    }
    if (select && *select < m_stores.entries().size()) {
        m_ui->stores->setCurrentItem(m_ui->stores->topLevelItem(static_cast<int>(*select)));
    }
    // Called directly because an empty or unselected list gives no change of current row to
    // trigger it.
    updateButtons();
}

void ProfileWindow::updateButtons() {
    const auto index = selected();
    const std::size_t count = m_stores.entries().size();
    m_ui->remove->setEnabled(index.has_value());
    m_ui->up->setEnabled(index && *index > 0);
    // The same bounds as in ProfileStores::moveDown: with three entries, index 2 gives 3 < 3 and
    // the button is off. Without a selection, the test of index stops before it is dereferenced.
    m_ui->down->setEnabled(index && *index + 1 < count);
    m_ui->unlock->setEnabled(index && m_stores.entries()[*index].state == StoreState::Protected);
    // Stays empty when there are stores but none is selected, which clears the text of the earlier
    // selection.
    QString detail;
    if (count == 0) {
        detail = QString::fromUtf8(kEmptyProfileHint);
    } else if (index) {
        const StoreEntry& entry = m_stores.entries()[*index];
        if (entry.state == StoreState::Protected) {
            detail = QStringLiteral(
                "Está protegido por contraseña. Pulse «Escribir contraseña…» para abrirlo y ver "
                "su nombre; la contraseña no se guarda.");
        } else if (entry.state == StoreState::Readable) {
            detail = contentsText(entry);
        } else {
            detail = QString::fromUtf8(entry.detail);
        }
    }
    m_ui->detail->setText(detail);
}

std::optional<std::size_t> ProfileWindow::selected() const {
    // With no current item the lookup gives -1, which becomes an empty result rather than a huge
    // unsigned index.
    const int row = m_ui->stores->indexOfTopLevelItem(m_ui->stores->currentItem());
    if (row < 0) return std::nullopt;
    return static_cast<std::size_t>(row);
}

void ProfileWindow::showFailure(const std::exception& error) {
    QMessageBox::warning(this, windowTitle(), QString::fromUtf8(error.what()));
}

}  // namespace outlook::profile_tool
