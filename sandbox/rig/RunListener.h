#pragma once

#include <string>
#include <vector>

namespace sandbox {

// Hears how a run goes, for a reader that wants each step by its statement: a statement as it
// starts to play, a step as it ends with all its lines (those the trace told its listener, in
// the same order, with the step's result lines among them), and the stop that ended the run.
class IRunListener {
public:
    virtual void OnStatement(int line) = 0;
    virtual void OnStepEnd(int line, const std::vector<std::string>& lines) = 0;
    virtual void OnStop(int line, int code, const std::string& message) = 0;

protected:
    ~IRunListener() = default;
};

} // namespace sandbox
