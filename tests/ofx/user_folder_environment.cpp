#include <gtest/gtest.h>

#include <memory>

#include "tests/platform/scratch.h"

namespace {

// The factory builds the user, which creates its folder: keep it and every temporary file in
// a scratch folder, never in the real home.
class UserFolderEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        folder_ = std::make_unique<talvoren::test::TempFolder>();
        user_local_ =
            std::make_unique<talvoren::test::ScopedEnv>("TALVOREN_USER_LOCAL", folder_->path());
        temp_ = std::make_unique<talvoren::test::ScopedEnv>("TMPDIR", folder_->path());
    }

    void TearDown() override {
        temp_.reset();
        user_local_.reset();
        folder_.reset();
    }

  private:
    std::unique_ptr<talvoren::test::TempFolder> folder_;
    std::unique_ptr<talvoren::test::ScopedEnv> user_local_;
    std::unique_ptr<talvoren::test::ScopedEnv> temp_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new UserFolderEnvironment);

}  // namespace
