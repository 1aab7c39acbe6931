#pragma once

#include <glib-object.h>

#include <memory>

// A reference to a GObject of a GLib-based library (GMime, libgsf) that the holder owns: the
// functions that create an object hand over one reference, which Owned drops with
// g_object_unref. Pointers lent by getters are never held in one.
namespace outlook::store {

struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};

template <class T>
using Owned = std::unique_ptr<T, GObjectUnref>;

}  // namespace outlook::store
