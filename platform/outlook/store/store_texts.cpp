#include "store/store_texts.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace outlook::store {

std::string systemErrorText(int error) {
    switch (error) {
        case ENOENT:
            return "no existe";
        case EACCES:
        case EPERM:
            return "no hay permiso de acceso";
        case ENOTDIR:
            return "una parte de la ruta no es una carpeta";
        case EEXIST:
            return "ya existe un archivo con ese nombre";
        case EISDIR:
            return "es una carpeta";
        case ELOOP:
            return "la ruta tiene demasiados enlaces simbólicos";
        case ENAMETOOLONG:
            return "la ruta es demasiado larga";
        case EIO:
            return "error de entrada/salida del disco";
        case EMFILE:
        case ENFILE:
            return "hay demasiados archivos abiertos";
        case ENOMEM:
            return "no hay memoria suficiente";
        default:
            // Rare enough that the system's own words, with the number, say more than a guess.
            return "error del sistema " + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}

std::string noContactsFolderText(std::string_view storeName, std::string_view where) {
    std::string text = "El almacén predeterminado \"";
    text += storeName;
    text += "\" (";
    text += where;
    text +=
        ") no tiene carpeta de contactos. Las listas de carpetas están completas: elija en ellas "
        "la "
        "carpeta de contactos que quiera exportar";
    return text;
}

std::string profileToMendText(std::string_view whatIsWrong) {
    std::string text(whatIsWrong);
    text += ". Corrija el perfil con \"";
    text += kProfileToolName;
    text += "\"";
    return text;
}

}  // namespace outlook::store
