#include "curves/curves.hpp"

namespace kq73 {

void CrvCubic(TJGdata&, const TCurveParams&) {}  // to be written

}  // namespace kq73
