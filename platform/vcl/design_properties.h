#pragma once

class QWidget;

namespace vcl {

// Loads what a VCL form file says and a Qt Designer form has no property for, written in the .ui
// as dynamic properties of the controls:
//   autoSize (bool)            a label or check box as large as its caption, left and top kept;
//   color (string)             a system colour as the background, e.g. "clBtnFace";
//   designedPosition (QPoint)  a window's left and top, which uic drops;
// and then installs the anchors (vcl/anchors.h), so that they start from the sizes loaded here.
// Call it right after setupUi, before anything is shown.
void applyDesignProperties(QWidget* root);

}  // namespace vcl
