#include "curves/curves.hpp"

namespace kq73 {

void CrvCardinal(TJGdata&, const TCurveParams&) {}  // to be written

}  // namespace kq73
