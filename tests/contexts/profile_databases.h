#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/src/film/film_database.h"

// The film and print profile databases of the plug-in's user, written by a test in the
// container folder under the scratch TALVOREN_USER_LOCAL.

inline std::string user_container() {
    return std::string(std::getenv("TALVOREN_USER_LOCAL")) + "/talvoren/com.talvoren.bloom.v7";
}

// The database `file_name` of the container, written anew with one current profile per id, its
// file at <folder>/<id>.mlut.
inline void write_profile_database(const std::string& file_name, const std::string& folder,
                                   const std::vector<std::string>& ids) {
    std::filesystem::create_directories(user_container());
    const std::string path = user_container() + "/" + file_name;
    std::filesystem::remove(path);
    talvoren::test::FilmDatabaseFile file(path);
    for (const std::string& id : ids) {
        nlohmann::json document = talvoren::test::film_document(id, 1);
        document["local_path"] = folder + "/" + id + ".mlut";
        file.add({id, 1, true, true, true, 1110, nlohmann::json::to_msgpack(document)});
    }
}

inline void write_film_database(const std::vector<std::string>& ids) {
    write_profile_database("film_profiles_1_4.db", "/LUTs/film", ids);
}

inline void write_print_database(const std::vector<std::string>& ids) {
    write_profile_database("print_profiles_1_4.db", "/LUTs/print", ids);
}
