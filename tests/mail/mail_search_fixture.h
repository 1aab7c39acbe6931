#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UnidadMenuPrincipal.h"
#include "support/outlook_profile.h"

namespace mail_testing {

using Lines = std::vector<std::string>;
// A file of a store, by its path inside the store, and its bytes.
using File = std::pair<std::string, std::string>;

// The lines one match adds when bodies are shown (Windows-1252), the closing lines included.
Lines bloque(const std::string& emisor, const std::string& asunto, const Lines& cuerpo = {});
// The lines one match adds with "Mostrar sólo el Asunto y el emisor del Email" checked.
Lines bloqueSoloAsunto(const std::string& emisor, const std::string& asunto);
Lines joined(const std::vector<Lines>& blocks);

// An e-mail whose file is exactly `bytes` long, the body padded with letters.
std::string emlOfSize(const std::string& subject, std::size_t bytes);

// The window opened over a profile whose one store, "Agenda", holds a contacts folder, so that
// discovery finds its default folder without a box. Each search connects anew and reads the
// profile again, so a test points the profile at the stores it searches after the window opened.
class MailSearchTest : public ::testing::Test {
protected:
    MailSearchTest();

    // A store directory named `name` holding these files; `folders` may add empty ones.
    std::filesystem::path store(const std::string& name, const std::vector<File>& files,
                                const std::vector<std::string>& folders = {}) const;
    const std::filesystem::path& agenda() const { return m_agenda; }
    void searchIn(const std::vector<std::filesystem::path>& stores) const;

    TformMenuPrincipal& form();
    // Shown, on the e-mail page, for tests that click or watch paints.
    TformMenuPrincipal& shownForm();

    // Fills in the folder and the text, then clicks "&Obtener Email".
    void search(const std::string& carpeta, const std::string& texto = "");
    // Runs `during` from the search's first round of pending input, then searches.
    void searchWhile(const std::string& carpeta, std::function<void()> during);

    Lines emailLines();
    Lines resultLines();

    testing_support::OutlookProfile m_profile;

private:
    std::filesystem::path m_agenda;
    std::unique_ptr<TformMenuPrincipal> m_form;
};

}  // namespace mail_testing
