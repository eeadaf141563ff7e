// HarfBuzz for the renderer: its header and owning handles (private to text).
#pragma once

#include <hb-ot.h>
#include <hb.h>

#include "handles_p.h"

namespace scn {

using HbBlobHandle = Handle<hb_blob_t, &hb_blob_destroy>;
// A face holds its own reference to the blob it reads.
using HbFaceHandle = Handle<hb_face_t, &hb_face_destroy>;
using HbFontHandle = Handle<hb_font_t, &hb_font_destroy>;
using HbBufferHandle = Handle<hb_buffer_t, &hb_buffer_destroy>;
using HbSetHandle = Handle<hb_set_t, &hb_set_destroy>;
using HbShapePlanHandle = Handle<hb_shape_plan_t, &hb_shape_plan_destroy>;

}  // namespace scn
