#pragma once

#include "UnidadMenuPrincipal.h"
#include "support/modal_box.h"

// The window as it opens where Outlook is not installed (these tests link no Outlook): folder
// discovery's information box shows and is answered, and every control keeps its design-time
// state. The box is armed before the form is made, since the form's creation shows it.
struct FormWithoutOutlook {
    testing_support::ModalBox discoveryBox;
    TformMenuPrincipal form;
};
