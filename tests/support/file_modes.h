#pragma once

#include <string>

namespace testing_support {

// Root reads any folder, whatever its mode: while this lives, the calling thread, and the threads
// it starts, obey the modes as any user does, by putting down the two capabilities that let root
// through. Threads have capabilities of their own; they are taken up again at the end.
class ObeyingFileModes {
public:
    ObeyingFileModes();
    ~ObeyingFileModes();
    ObeyingFileModes(const ObeyingFileModes&) = delete;
    ObeyingFileModes& operator=(const ObeyingFileModes&) = delete;

    // Whether a folder of mode 000 is now unreadable here; when not, why not.
    bool effective() const { return m_why.empty(); }
    const std::string& why() const { return m_why; }

private:
    bool m_dropped = false;
    std::string m_why;
};

}  // namespace testing_support
