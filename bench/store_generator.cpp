/*
 * Builds contact and e-mail stores on disk whose contents follow from each item's index alone, so
 * equal counts give equal files. Both store writers delete the target directory first, then
 * compose the text in memory and pass it to a shared helper that creates parent folders as needed.
 * On top of them sits a cache that rewrites a mail store only when a marker file beside it lacks
 * the current version line.
 */
#include "store_generator.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace bench {

namespace {

// Both name tables are indexed modulo a literal 10, so neither may shrink below ten entries.
const char* const kNames[] = {"Águeda", "Íñigo", "Begoña", "Ramón", "Lucía",
                              "José",   "María", "Óscar",  "Nuria", "Tomás"};
const char* const kSurnames[] = {"Muñoz",   "Peña",      "Ibáñez", "Gómez", "Martín",
                                 "Sánchez", "Fernández", "López",  "Díaz",  "Pérez"};

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string card(std::size_t i) {
    // The units digit picks the given name and the tens digit the surname, so pairs repeat after
    // 100; card 123 is "Ramón Ibáñez 123".
    const std::string name =
        std::string(kNames[i % 10]) + " " + kSurnames[(i / 10) % 10] + " " + std::to_string(i);
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + name + "\r\nN:" + kSurnames[(i / 10) % 10] + ";" +
           kNames[i % 10] + ";;;\r\nEMAIL;TYPE=INTERNET:contacto" + std::to_string(i) +
           "@example.es\r\nTEL;TYPE=CELL:+34 600 " + std::to_string(100000 + i) +
           "\r\nTEL;TYPE=WORK,VOICE:+34 91 " + std::to_string(1000000 + i) +
           "\r\nTEL;TYPE=HOME,VOICE:+34 93 " + std::to_string(2000000 + i) +
           "\r\nURL;TYPE=HOME:https://www.example.es/" + std::to_string(i) + "\r\nEND:VCARD\r\n";
}

std::string email(std::size_t i) {
    const bool budget = i % 100 == 0;
    std::string subject = budget ? "Revisión del presupuesto anual " + std::to_string(i)
                                 : "Reunión de seguimiento número " + std::to_string(i);
    std::string body;
    // The size counts UTF-8 bytes: the 135-byte passage is added 13 times, giving 1,755.
    while (body.size() < 1700) {
        body +=
            "Hola equipo, os escribo para comentar los avances de la semana. La próxima "
            "reunión será el jueves a las diez en la sala de juntas.\r\n";
    }
    // Addresses repeat after 97 e-mails but names after 100, so one address appears under several
    // names: persona0 sends both e-mail 0 and e-mail 97.
    return "From: " + std::string(kNames[i % 10]) + " " + kSurnames[(i / 10) % 10] + " <persona" +
           std::to_string(i % 97) +
           "@example.es>\r\nTo: equipo@example.es\r\n"
           "Subject: " +
           subject +
           "\r\nDate: Mon, 14 Dec 2026 10:00:00 +0100\r\n"
           "Message-ID: <" +
           std::to_string(i) +
           "@example.es>\r\nMIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
           body;
}

}  // namespace

void writeContactStore(const std::filesystem::path& store, std::size_t contacts) {
    std::filesystem::remove_all(store);
    std::string file;
    for (std::size_t i = 0; i < contacts; ++i) {
        file += card(i);
        // The second condition flushes a last, partly filled file: 250 contacts end with 50 cards
        // in agenda-00002.vcf.
        if ((i + 1) % 100 == 0 || i + 1 == contacts) {
            char name[32];
            std::snprintf(name, sizeof name, "agenda-%05zu.vcf", i / 100);
            writeFile(store / "Contactos" / name, file);
            file.clear();
        }
    }
}

void writeMailStore(const std::filesystem::path& store, std::size_t emails, std::size_t folders) {
    std::filesystem::remove_all(store);
    for (std::size_t i = 0; i < emails; ++i) {
        char folder[32];
        char name[32];
        // Deals e-mails out in turn, so `folders` must not be zero. With 50 folders, e-mail 51
        // goes to "Carpeta 01", and every budget e-mail lands in "Carpeta 00".
        std::snprintf(folder, sizeof folder, "Carpeta %02zu", i % folders);
        std::snprintf(name, sizeof name, "%06zu.eml", i);
        writeFile(store / folder / name, email(i));
    }
}

std::filesystem::path preparedMailStore(const std::filesystem::path& data, std::size_t emails,
                                        std::size_t folders) {
    const std::filesystem::path top =
        data / ("mail-" + std::to_string(emails) + "-in-" + std::to_string(folders));
    const std::filesystem::path store = top / "Carpetas personales";
    // Written last, so that a run stopped half-way leaves a store that is written anew. Change
    // the version whenever the e-mails written change, or old stores would be measured.
    const std::filesystem::path complete = top / "complete";
    const std::string version = "e-mails version 1\n";
    std::string found;
    if (std::ifstream in(complete); in) std::getline(in, found);
    // getline drops the newline, so it is put back before comparing; a missing marker leaves
    // `found` empty and forces a rewrite.
    if (found + "\n" != version) {
        std::fprintf(stderr, "writing %zu e-mails to %s\n", emails, store.c_str());
        writeMailStore(store, emails, folders);
        writeFile(complete, version);
    }
    return store;
}

}  // namespace bench
