#pragma once
// How loading and sorting report their progress: the splash window implements this
// interface; the core never sees a widget.

#include <string>
#include <string_view>

namespace kalm {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void SetTitle(std::string_view text) = 0;    // the splash's title line (Label1)
    virtual void SetPhase(std::string_view text) = 0;    // first progress line (Progress1)
    virtual void SetCounter(std::string_view text) = 0;  // second progress line (Progress2)
    virtual void SetBarMaximum(int maximum) = 0;
    virtual void SetBarPosition(int position) = 0;
    // Let the window breathe: process pending events. Callers limit how often.
    virtual void ProcessPendingEvents() = 0;
};

struct SplashState {
    bool SplashActive = false;          // progress goes to frmSplash only while set
    ProgressSink* frmSplash = nullptr;  // the splash window, while it exists
    std::string ApplicationTitle = "Kalmview List Words";
};

// The process-wide splash state.
SplashState& Splash();

}  // namespace kalm
