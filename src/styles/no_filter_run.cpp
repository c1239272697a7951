// Code 14, "Frame, texture and text only": no kernel, only the finishing tail
// (frame and text are added by the finishing pipeline that follows every run).

#include "styles/finishing_tail.h"
#include "styles/run_procedure.h"

namespace bv {

Status ProcessNoFilter(RunInputs& in) {
    FinishingTail(in.source, in.result, in.ctx);
    return Status::Ok();
}

}  // namespace bv
