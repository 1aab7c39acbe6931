/*
 * Turns error numbers and store problems into Spanish phrases without a final stop, so that
 * callers can set them inside longer sentences. The two profile functions are a pair: one appends
 * an ending that names the profile tool, the other rebuilds that same ending and cuts it off.
 */
#include "store/store_texts.h"

#include <cerrno>
#include <string>

namespace outlook::store {

std::string systemErrorText(int error) {
    switch (error) {
        // Negative, so it cannot collide with an errno value, which is positive.
        case kNotARegularFile:
            return "no es un archivo, sino un dispositivo, una tubería o un socket";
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
        case ENOSPC:
            return "no queda espacio en el disco";
        case EDQUOT:
            return "se ha superado la cuota de disco";
        case EROFS:
            return "el disco es de solo lectura";
        case EMFILE:
        case ENFILE:
            return "hay demasiados archivos abiertos";
        case ENOMEM:
            return "no hay memoria suficiente";
        case ESTALE:
            return "el archivo ya no está en la carpeta de red compartida";
        case ENXIO:
        case ENODEV:
            return "el disco o el dispositivo ya no está conectado";
        case ETIMEDOUT:
            return "el disco o la red tardan demasiado en responder";
        case EINTR:
            return "la lectura se interrumpió";
        case EBUSY:
            return "el archivo o el disco está ocupado";
        case EFBIG:
        case EOVERFLOW:
            return "el archivo es demasiado grande";
        case ENOTCONN:
        case EHOSTDOWN:
        case EHOSTUNREACH:
            return "no se puede conectar con el equipo que comparte la carpeta";
        default:
            // The number stays in the text so that an unlisted error can still be identified: 9999
            // gives "error del sistema número 9999".
            return "error del sistema número " + std::to_string(error);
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

std::string_view withoutProfileToMend(std::string_view description) {
    // Built by the function that appends it, from an empty description, so the two stay equal when
    // the wording changes.
    const std::string ending = profileToMendText("");
    // A description without the ending comes back whole. Either way the result is a view into the
    // caller's text, which must outlive it.
    if (description.ends_with(ending)) description.remove_suffix(ending.size());
    return description;
}

}  // namespace outlook::store
