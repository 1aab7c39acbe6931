#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "server/read_ahead_store.h"
#include "server/store_cache.h"
#include "standin/standin_fixture.h"
#include "support/temp_dir.h"

namespace {

// What main() relies on to leave in order: a store opened and walked part of the way, let go by
// its caller, is closed at the end of the OpenStores that was live, its workers joined there.
TEST(OpenStoresTest, its_end_closes_the_stores_opened_and_joins_their_workers) {
    if (outlook::server::readAheadWorkers() == 0) GTEST_SKIP() << "one core: nothing is read ahead";
    testing_support::TempDir dir;
    for (int i = 1; i <= 200; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.eml", i);
        dir.write(std::filesystem::path("Buzón") / "Bandeja" / name,
                  mail("a@example.es", "Asunto " + std::to_string(i), "Texto"));
    }
    {
        outlook::server::OpenStores openStores;
        auto store = outlook::server::openStore(dir.path() / "Buzón");
        const auto& folder = store->root().folder(0);
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(folder.item(i).subject, "Asunto " + std::to_string(i + 1));
        EXPECT_GT(outlook::server::readAheadWorkersRunning(), 0u);
        store.reset();
    }
    EXPECT_EQ(outlook::server::readAheadWorkersRunning(), 0u);
}

}  // namespace
