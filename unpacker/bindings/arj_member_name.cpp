#include "bindings/arj_member_name.h"

namespace qor::bindings {

std::string FileNamePart(std::string_view path) {
    const std::size_t last = path.find_last_of("\\/");
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

}  // namespace qor::bindings
