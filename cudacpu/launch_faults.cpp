/*
 * Keeps one flag per thread, so several faults raised before a take report as one.
 */
#include "cudacpu/launch_faults.h"

namespace cudacpu {
namespace {

thread_local bool fault_raised = false;

}  // namespace

void raise_launch_fault() {
    fault_raised = true;
}

bool take_launch_fault() {
    const bool raised = fault_raised;
    fault_raised = false;
    return raised;
}

}  // namespace cudacpu
