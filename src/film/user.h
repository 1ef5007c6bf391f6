#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/user_holder.h"
#include "src/camera/profile_storage.h"
#include "src/film/profile_storage.h"

namespace talvoren::platform {

// The user with the three profile storages of the container folder and the LUT folders. The
// plug-in's factory makes one and shares it with every instance and context.
class User : public UserHolder {
  public:
    // The storages are opened read-only as the flags say; their failures are only logged, so
    // a User is always built.
    User(const std::string& app_name, std::uint32_t flags);
    ~User() override;

    // "/LUTs/camera" when relative, else under the container folder.
    virtual std::string get_camera_lut_folder(bool relative) const;
    virtual std::string get_camera_lut_cache_folder() const;
    virtual std::string get_film_lut_folder(bool relative) const;
    virtual std::string get_film_lut_cache_folder() const;
    virtual std::string get_print_lut_folder(bool relative) const;
    virtual std::string get_print_lut_cache_folder() const;

    // Owned by the User; valid while it lives.
    camera::ProfileStorage* get_camera_storage() const { return camera_storage_.get(); }
    film::ProfileStorage* get_film_storage() const { return film_storage_.get(); }
    print::ProfileStorage* get_print_storage() const { return print_storage_.get(); }

  private:
    void open_storages();

    std::shared_ptr<film::ProfileStorage> film_storage_;
    std::shared_ptr<print::ProfileStorage> print_storage_;
    std::shared_ptr<camera::ProfileStorage> camera_storage_;
};

}  // namespace talvoren::platform
