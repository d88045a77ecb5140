#include "curves/curves.hpp"

namespace kq73 {

void CrvRiesenfeld(TJGdata&, const TCurveParams&) {}  // to be written

}  // namespace kq73
