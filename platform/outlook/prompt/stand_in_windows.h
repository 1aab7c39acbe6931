#pragma once

namespace outlook::prompt {

// The stand-in Outlook has no window of its own: a program with one gives it, at start-up, its
// password prompt and the box that names the stores it goes on without, as Outlook shows its own.
void installStandInWindows();

}  // namespace outlook::prompt
