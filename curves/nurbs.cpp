#include "curves/curves.hpp"

namespace kq73 {

void CrvNurbs(TJGdata&, const TCurveParams&) {}  // to be written

}  // namespace kq73
