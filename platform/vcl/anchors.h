#pragma once

class QWidget;

namespace vcl {

// VCL's Anchors. A control names in its dynamic property "anchors" the sides of its parent that
// it keeps its designed distance to ("left,top,right,bottom"; without the property "left,top").
// Anchored left and right it stretches with the parent, anchored right only it moves with the
// right edge, with neither it keeps its centre; the same holds from top to bottom.
//
// Distances are those of the design: the sizes every parent has when this is called, right after
// the form is set up. A page of a tab widget counts as growing with its tab widget, since Qt
// sizes pages only once they are first shown. When code moves or resizes an anchored control,
// its new place becomes its designed one, as in VCL.
void installAnchors(QWidget* root);

}  // namespace vcl
