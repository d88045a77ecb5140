#include "curves/curves.hpp"

namespace kq73 {

void CrvArc3(TJGdata&, const TCurveParams&) {}  // to be written

}  // namespace kq73
