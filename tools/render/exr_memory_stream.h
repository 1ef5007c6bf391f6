#pragma once

#include <OpenEXR/ImfIO.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/render/output_file.h"

namespace talvoren::render {

// OpenEXR's reader over bytes already in memory, so that the file is read once, by the checks of
// input_file.h. Reading past the end throws Iex::InputExc, as OpenEXR's own streams do.
class ExrInputMemory : public Imf::IStream {
  public:
    explicit ExrInputMemory(std::span<const unsigned char> bytes);

    bool isMemoryMapped() const override;
    char* readMemoryMapped(int n) override;
    bool read(char c[], int n) override;
    std::uint64_t tellg() override;
    void seekg(std::uint64_t pos) override;

  private:
    // Where n more bytes start; throws when they are not all there.
    const unsigned char* take(int n);

    std::span<const unsigned char> bytes_;
    std::uint64_t position_ = 0;
};

// OpenEXR's writer into memory, so that the file goes to disk through replace_output_file
// (output_file.h). OpenEXR seeks back to fill in the offsets of its chunks.
class ExrOutputMemory : public Imf::OStream {
  public:
    // Room for `expected` bytes is made at once: growing a frame-sized buffer step by step
    // copies it and faults its pages in again each time.
    explicit ExrOutputMemory(std::size_t expected);

    void write(const char c[], int n) override;
    std::uint64_t tellp() override;
    void seekp(std::uint64_t pos) override;

    // The file as written; the stream is empty afterwards.
    std::vector<unsigned char> take_bytes();

  private:
    std::vector<unsigned char> bytes_;
    std::uint64_t position_ = 0;
};

// OpenEXR's writer straight into the output's file (output_file.h), chunk by chunk as OpenEXR
// finishes them. The first failed write is kept for the caller to find, and nothing is written
// after it; the write itself does not throw, so OpenEXR ends its encoding as usual, waiting for
// every chunk its pool threads still compress, instead of unwinding past them (and it writes its
// table of chunks from a destructor that would drop the error anyway).
class ExrOutputFile : public Imf::OStream {
  public:
    explicit ExrOutputFile(OutputFileWriter& file);

    void write(const char c[], int n) override;
    std::uint64_t tellp() override;
    void seekp(std::uint64_t pos) override;

    // The first failed write's reason (naming the output), if any write failed.
    const std::optional<std::string>& failure() const { return failure_; }

  private:
    OutputFileWriter& file_;
    std::uint64_t position_ = 0;
    std::optional<std::string> failure_;
};

}  // namespace talvoren::render
