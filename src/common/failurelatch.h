#pragma once

// Decides when a failure that repeats is told: the first time, then not again until an attempt
// succeeds, so a write that keeps failing does not raise a box on every keystroke.
class FailureLatch final
{
public:
    // Records how an attempt went; true when its failure is to be told.
    bool tellAbout(bool failed)
    {
        if (!failed) {
            m_told = false;
            return false;
        }
        if (m_told)
            return false;
        m_told = true;
        return true;
    }

private:
    bool m_told = false;
};
