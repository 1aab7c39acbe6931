#pragma once

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "profile_tool/profile_stores.h"

class QLabel;
class QTreeWidget;
class QUrl;

namespace Ui {
class ProfileWindow;
}

namespace outlook::profile_tool {

class FindDialog;

// Under the list of an empty profile: how to begin.
inline constexpr const char* kEmptyProfileHint =
    "El perfil no tiene ningún almacén. Para empezar, añada su archivo de datos de Outlook (.pst "
    "u .ost) con «Añadir archivo…», una carpeta de almacén con «Añadir carpeta…», o deje que la "
    "herramienta los busque con «Buscar archivos de Outlook…».";

// The profile tool's window: the stores in order with their names and states, and the buttons
// that change the list. Every change is saved at once. Files and folders dropped onto the list
// are added as the add buttons would add them.
class ProfileWindow : public QWidget {
    Q_OBJECT

public:
    // What the add buttons ask the user; empty when cancelled. The defaults show Qt's file
    // dialog; tests give their own.
    using Chooser = std::function<std::optional<std::filesystem::path>(QWidget* parent)>;

    explicit ProfileWindow(ProfileStores& stores, QWidget* parent = nullptr);
    ~ProfileWindow() override;

    void setDirectoryChooser(Chooser chooser) { m_chooseDirectory = std::move(chooser); }

    QTreeWidget* list() const;
    // Under the list: what is wrong with the selected store, in full.
    QLabel* detail() const;
    // "Buscar archivos de Outlook", while it is open.
    FindDialog* findDialog() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing the tool asks whether stores that cannot be read stay in the profile, and stops a
    // search that is still going.
    void closeEvent(QCloseEvent* event) override;

private:
    void addFrom(const Chooser& chooser);
    void openFindDialog();
    void addDropped(const QList<QUrl>& urls);
    void apply(const std::function<void(std::size_t)>& change);
    void refill(std::optional<std::size_t> select);
    void updateButtons();
    std::optional<std::size_t> selected() const;
    void showFailure(const std::exception& error);
    bool keepOrRemoveUnreadable();

    std::unique_ptr<Ui::ProfileWindow> m_ui;
    ProfileStores& m_stores;
    Chooser m_chooseFile;
    Chooser m_chooseDirectory;
    QPointer<FindDialog> m_find;
};

}  // namespace outlook::profile_tool
