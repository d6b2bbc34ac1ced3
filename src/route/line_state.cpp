/*
 * Switches all line records that share a line number between excluded and not running.
 */
#include "route/line_state.h"

#include "network/network.h"

namespace pavex {

void ToggleLineNumberValue(Network& network, uint8_t lineNumber)
{
    for (int l = 0; l < network.lineCount; ++l) {
        if (network.lines[l].lineNumber != lineNumber) {
            continue;
        }
        // Each record flips by its own state; a running one becomes excluded, and an excluded one
        // returns as not running.
        network.lineState[l] =
            network.lineState[l] == kLineExcluded ? kLineNotRunning : kLineExcluded;
    }
}

void ToggleLineNumber(Network& network, int line)
{
    if (line < 0 || line >= network.lineCount) {
        return;
    }
    ToggleLineNumberValue(network, network.lines[line].lineNumber);
}

}  // namespace pavex
