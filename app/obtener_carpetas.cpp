/*
 * Fills the three folder boxes of the window with the folder names of the Outlook profile. The
 * tree is walked first, into the shared listaCarpetas, and the boxes are emptied only afterwards,
 * so a failed connection or walk leaves their earlier items in place. The list is replaced before
 * each walk, since recorrerCarpetas only appends.
 */
#include "obtener_carpetas.h"

#include <exception>
#include <string>

#include "UnidadMenuPrincipal.h"
#include "com/automation.h"
#include "vcl/message_box.h"

namespace UnidadMenuPrincipal {

text::TextList listaCarpetas;

// A folder without subfolders has a Count of 0, which ends the recursion. Names are added without
// their path, so two folders of the same name in different branches give two equal entries.
void recorrerCarpetas(const com::Variant& folders) {
    const std::int32_t n = folders.get("Count").toInt();
    for (std::int32_t i = 1; i <= n; ++i) {
        listaCarpetas.add(folders.get("Item", {i}).get("Name").toText());
        recorrerCarpetas(folders.get("Item", {i}).get("Folders"));
    }
}

}  // namespace UnidadMenuPrincipal

using namespace UnidadMenuPrincipal;

void TformMenuPrincipal::obtenerCarpetas() {
    com::Variant outlook;
    com::Variant mapi;
    try {
        outlook = com::createOleObject("Outlook.Application");
        mapi = outlook.call("GetNameSpace", {"MAPI"});
        listaCarpetas = text::TextList();
        recorrerCarpetas(mapi.get("Folders"));

        ui().txtCarpetaPersonal->clearAll();
        ui().txtNombreContactos->clearAll();
        ui().txtCarpetaEmail->clearAll();
        ui().txtCarpetaPersonal->addItems(listaCarpetas);
        ui().txtNombreContactos->addItems(listaCarpetas);
        ui().txtCarpetaEmail->addItems(listaCarpetas);
        text::TextList todas;
        todas.add(UnidadMenuPrincipal::kTodasLasCarpetas);
        ui().txtCarpetaEmail->addItems(todas);

        ui().txtNombreContactos->setText(mapi.call("GetDefaultFolder", {10}).toText());
        ui().txtCarpetaPersonal->setText("Carpetas personales");
    } catch (const std::exception& error) {
        // Both objects are let go before the box opens, the session ahead of the application it
        // came from.
        mapi.clear();
        outlook.clear();
        vcl::MessageBox::show(vcl::MessageKind::Information,
                              std::string("No se ha podido acceder a Outlook con el perfil por "
                                          "defecto, compruebe los datos del perfil: ") +
                                  "\r\r" + error.what());
    }
}
