#pragma once

#include <QDialog>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "profile_tool/data_file_search.h"
#include "profile_tool/profile_stores.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class FindDialog;
}

namespace outlook::profile_tool {

// "Buscar archivos de Outlook": searches the places of the profile's model for data files as
// soon as it opens, on a thread of its own, lists each file as it is found, and adds to the
// profile the ones the user ticks, in the order shown.
class FindDialog : public QDialog {
    Q_OBJECT

public:
    explicit FindDialog(ProfileStores& stores, QWidget* parent = nullptr);
    // Stops the search and waits for its thread, which posts what it finds to this dialog.
    ~FindDialog() override;

    bool isSearching() const { return m_searching; }
    QTreeWidget* list() const;
    // Where the search is looking, then what it found.
    QLabel* progress() const;
    // How many folders could not be read.
    QLabel* skipped() const;
    QPushButton* stopButton() const;

    // The tool's window stays usable beside the search: after it changed the profile, each file
    // shows again whether the profile holds it.
    void profileChanged();

signals:
    // The ticked files were written to the profile.
    void storesAdded();

private:
    void showLooking(const QString& folder, std::size_t unreadable);
    void showFound(const FoundDataFile& file);
    void showOutcome(const SearchOutcome& outcome);
    void showSkipped(std::size_t unreadable);
    void stop();
    void addTicked();
    void markInProfile(QTreeWidgetItem& row, const std::filesystem::path& file);
    void updateAddButton();

    std::unique_ptr<Ui::FindDialog> m_ui;
    ProfileStores& m_stores;
    // The file of each row.
    std::vector<std::filesystem::path> m_paths;
    bool m_searching = true;
    std::jthread m_search;
};

}  // namespace outlook::profile_tool
