/*
 * Finds the least cost and the fewest connections between two ends, to compare with what the route
 * search finds. The constructor groups the connections by the line and position they leave from,
 * once per network. Run then pushes the departure slots as labels, takes them off a heap cheapest
 * first, notes arrivals and pushes the next stops and connections through Push, which drops
 * dominated labels. The tables are members reused from one Run to the next, so an object serves
 * one request at a time.
 */
#include "route_reference.h"

#include "route/search_ends.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace pavex::bench {

namespace {
constexpr uint8_t kEmpty = kEmptySlot;
// A state is line * 256 + position, so both must stay below 256.
constexpr int kStates = 256 * 256;
constexpr int kCounts = ReferenceSearch::kMaxCounted + 1;
}  // namespace

ReferenceSearch::ReferenceSearch(const Network& network)
    : network_(network),
      byPositionStart_(kStates + 1, 0),
      best_(size_t(kStates) * kCounts, 0),
      stamp_(size_t(kStates) * kCounts, 0),
      running_(kMaxLines, 0),
      lineState_(kMaxLines, 0),
      from_(kMaxLines),
      to_(kMaxLines)
{
    const Network& n = network_;
    std::vector<int> counts(kStates, 0);
    for (int l = 0; l < n.lineCount; ++l)
        for (int k = n.lines[l].firstConnection; k < n.lines[l].endConnection; ++k)
            ++counts[size_t(StateOf(l, n.connections[k].positionOnLine))];
    // Running sums turn the counts into ranges: counts 2, 0, 3 give starts 0, 2, 2, 5, and state s
    // owns the entries from start s up to start s + 1.
    for (int s = 0; s < kStates; ++s)
        byPositionStart_[size_t(s) + 1] = byPositionStart_[size_t(s)] + counts[size_t(s)];
    byPosition_.resize(size_t(byPositionStart_[kStates]));
    // A second copy of the starts moves forward as entries are placed, leaving byPositionStart_
    // intact for Run.
    std::vector<int> fill(byPositionStart_.begin(), byPositionStart_.end() - 1);
    for (int l = 0; l < n.lineCount; ++l)
        for (int k = n.lines[l].firstConnection; k < n.lines[l].endConnection; ++k)
            byPosition_[size_t(fill[size_t(StateOf(l, n.connections[k].positionOnLine))]++)] = k;
    heap_.reserve(1 << 16);
}

// True if this request already reached the state at no higher cost and with no more counted
// connections; an equal label counts too. Entries with an older stamp are ignored, which saves
// clearing about a million of them per request.
bool ReferenceSearch::Dominated(int state, int cost, int counted) const
{
    const size_t base = size_t(state) * kCounts;
    for (int c = 0; c <= counted; ++c)
        if (stamp_[base + size_t(c)] == query_ && best_[base + size_t(c)] <= cost)
            return true;
    return false;
}

void ReferenceSearch::Push(int line, int position, int cost, int counted)
{
    if (counted > kMaxCounted)
        return;
    const int state = StateOf(line, position);
    if (Dominated(state, cost, counted))
        return;
    const size_t at = size_t(state) * kCounts + size_t(counted);
    stamp_[at] = query_;
    best_[at] = cost;
    heap_.push_back({cost, uint8_t(counted), uint16_t(line), uint8_t(position)});
    std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
}

ReferenceResult ReferenceSearch::Run(const RouteEnd& departure, const RouteEnd& arrival,
                                     const PeriodSelection& period)
{
    const Network& n = network_;
    // Has to come before the first Push: the stamps start at 0, so with query_ still 0 every state
    // would seem reached at cost 0.
    ++query_;
    heap_.clear();
    // The ends, exactly as the shipped search finds them, without touching the network.
    std::copy(n.lineState.begin(), n.lineState.end(), lineState_.begin());
    FindRouteEnds(n, departure, arrival, period, lineState_, from_, to_, {});
    for (int l = 0; l < n.lineCount; ++l)
        running_[size_t(l)] = lineState_[size_t(l)] == kLineRunning;

    // An empty slot ends the list of at most two. Boarding costs the walk plus the line's wait: a
    // walk of 5 and a wait of 4 start at 9.
    for (int l = 0; l < n.lineCount; ++l)
        for (int s = 0; s < 2 && from_[size_t(l)].position[size_t(s)] != kEmpty; ++s)
            Push(l, from_[size_t(l)].position[size_t(s)],
                 from_[size_t(l)].walk[size_t(s)] + n.lines[l].wait, 0);

    ReferenceResult result;
    // Without a route the costs stay at INT_MAX, so callers must look at found first.
    result.bestCost = INT_MAX;
    result.fewestConnections = INT_MAX;
    result.fewestCost = INT_MAX;
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
        const Label label = heap_.back();
        heap_.pop_back();
        const int state = StateOf(label.line, label.position);
        const size_t at = size_t(state) * kCounts + label.counted;
        // The label's own entry is in the table, so asking Dominated with its exact values would
        // always say yes. Hence the two narrower questions: strictly cheaper, or equal in cost
        // with fewer connections.
        if (best_[at] != label.cost || Dominated(state, label.cost - 1, label.counted) ||
            (label.counted > 0 && Dominated(state, label.cost, label.counted - 1)))
            continue;  // stale, or beaten by a label with fewer connections
        // Such a label can improve neither answer. With a best of 50 at 2 connections and a fewest
        // of 0 at cost 70, a label of 55 with 1 goes on, while 55 with 2 or 70 with 1 is dropped.
        if ((result.found && label.cost >= result.bestCost &&
             label.counted >= result.bestCostConnections) ||
            (result.found && label.cost >= result.fewestCost &&
             label.counted >= result.fewestConnections))
            continue;
        const LineRecord& line = n.lines[label.line];
        const StopSlots& to = to_[label.line];
        for (int s = 0; s < 2 && to.position[size_t(s)] != kEmpty; ++s) {
            if (to.position[size_t(s)] != label.position)
                continue;
            // The label still rides on after an arrival, since a later stop may have a walk short
            // enough to give a lower total.
            const int total = label.cost + to.walk[size_t(s)];
            if (!result.found || total < result.bestCost ||
                (total == result.bestCost && label.counted < result.bestCostConnections)) {
                result.bestCost = total;
                result.bestCostConnections = label.counted;
            }
            if (!result.found || label.counted < result.fewestConnections ||
                (label.counted == result.fewestConnections && total < result.fewestCost)) {
                result.fewestConnections = label.counted;
                result.fewestCost = total;
            }
            result.found = true;
        }
        if (label.position + 1 < line.positionCount)
            Push(label.line, label.position + 1, label.cost + line.stopTime, label.counted);
        if (!IsOneWay(line) && label.position > 0)
            Push(label.line, label.position - 1, label.cost + line.stopTime, label.counted);
        for (int e = byPositionStart_[size_t(state)]; e < byPositionStart_[size_t(state) + 1];
             ++e) {
            const Connection& c = n.connections[size_t(byPosition_[size_t(e)])];
            if (!running_[c.targetLine])
                continue;
            const LineRecord& target = n.lines[c.targetLine];
            int cost = label.cost + c.transferTime;
            int counted = label.counted;
            // A nonzero transfer time is a counted change and pays the target's full wait. At zero
            // the count stays, and only a longer wait is made up: from wait 4 to wait 10 adds 6,
            // while a change of 18 to the same line adds 28. A shorter wait gives nothing back.
            if (c.transferTime != 0) {
                cost += target.wait;
                ++counted;
            } else if (target.wait > line.wait) {
                cost += target.wait - line.wait;
            }
            Push(c.targetLine, c.positionOnTarget, cost, counted);
        }
    }
    return result;
}

}  // namespace pavex::bench
