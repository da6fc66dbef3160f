// Lets tests start the board I/O modules over, as a new process would: the
// GPIO device is closed and the item interface forgets its initialisation.
#pragma once

namespace orvex::boardio {

void ResetGpio();
void ResetIOCtrl();

}  // namespace orvex::boardio
