/*
 * Checks that a holder closes its descriptor exactly once, is left empty by a move or a release,
 * and gives the number up even when closing fails. The tests ask the kernel through isOpen as well
 * as the holder, since the holder alone cannot show what was really closed.
 */
#include "posix/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

bool isOpen(int fd) {
    // EBADF alone means the number is not open; errno counts only once fcntl has returned -1.
    return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

TEST(FileDescriptor, closes_what_it_holds_when_it_goes_and_once_only_after_a_move) {
    int fd = -1;
    {
        posix::FileDescriptor first(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        fd = first.get();
        ASSERT_TRUE(first.isOpen());
        posix::FileDescriptor second(std::move(first));
        EXPECT_FALSE(first.isOpen());
        EXPECT_EQ(second.get(), fd);
        EXPECT_TRUE(isOpen(fd));
    }
    EXPECT_FALSE(isOpen(fd));
}

TEST(FileDescriptor, a_descriptor_released_is_left_open_for_its_new_owner) {
    posix::FileDescriptor holder(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    const int fd = holder.release();
    EXPECT_FALSE(holder.isOpen());
    // An empty holder has nothing to close, which counts as success.
    EXPECT_TRUE(holder.close());
    EXPECT_TRUE(isOpen(fd));
    ::close(fd);
}

TEST(FileDescriptor, closing_tells_whether_close_failed_and_gives_the_descriptor_up_either_way) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    posix::FileDescriptor reading(pipeEnds[0]);
    // Closed behind the holder's back, so that its own close fails as a lost descriptor does.
    ::close(pipeEnds[1]);
    posix::FileDescriptor stale(pipeEnds[1]);
    EXPECT_FALSE(stale.close());
    EXPECT_EQ(errno, EBADF);
    EXPECT_FALSE(stale.isOpen());
    EXPECT_TRUE(reading.close());
    EXPECT_FALSE(isOpen(pipeEnds[0]));
}

}  // namespace
