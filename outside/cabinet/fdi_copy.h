#pragma once
// FDIIsCabinet and FDICopy over one context.
#include <string>

#include "fdi_context.h"

namespace qor::cabinet {

bool IsCabinet(Context& c, fdi::INT_PTR hf, fdi::FDICABINETINFO* info);

// Walks the cabinet `cabPath` + `cabinet` and, when a file's folder
// continues there, the following cabinets of its set: a cabinet-information
// notification for each cabinet opened; a partial-file notification for each
// file of the first cabinet that continues from an earlier one; a
// file-starting notification for every other file, whose data, when the
// caller answers with a handle, go through the write callback before the
// close notification.
bool Copy(Context& c, const std::string& cabinet, const std::string& cabPath, fdi::PFNFDINOTIFY notify,
          void* pvUser);

}  // namespace qor::cabinet
