// The main program of kelvmark: start-up, the restart point, the main loop and the
// run-time error screen.
#pragma once

namespace app {

void kelvmarkmain();

}  // namespace app
