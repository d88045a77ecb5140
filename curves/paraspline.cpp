#include "curves/curves.hpp"

namespace kq73 {

void CrvParaSpline(TJGdata&, const TCurveParams&) {}  // to be written

}  // namespace kq73
