/*
 * Tests Function from loading a module to waiting for a launch, using kernels that run on the
 * cudacpu runtime. Constructing a Function loads the library and looks up the kernel, with both
 * cached; execute then runs a callback that binds arguments by index and returns the extent to
 * cover. The echo kernels write their arguments into an output buffer as 32-bit words, which the
 * tests read back and compare. Other tests make a chosen call fail, then check the error text, the
 * current context and the number of live events.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "cudacpu/testing.h"
#include "src/platforms/cuda/function.h"
#include "src/platforms/cuda/library_path.h"
#include "src/platforms/cuda/memory_holder.h"
#include "src/platforms/cuda/texture_holder.h"
#include "tests/src/platforms/cuda/gpu_test_support.h"

namespace talvoren {
namespace {

using cudacpu::testing::Call;

const std::string test_module = GPU_TEST_MODULE;

class FunctionTest : public testing::Test {
  protected:
    void SetUp() override {
        cudacpu::testing::reset();
        test::use_test_devices();
        // Tests that read launches() depend on recording being on.
        cudacpu::testing::record_launches(true);
    }

    // A stream no function has used yet, so the caches start empty for it.
    static const void* fresh_stream() {
        cudaStream_t stream = nullptr;
        cudaStreamCreate(&stream);
        return stream;
    }

    static std::string error_of(const void* stream, const std::string& kernel,
                                const std::string& library) {
        try {
            // Construction alone is enough to fail here: the module load and the kernel lookup
            // both happen in it, before any execute.
            Function function(stream, kernel, false, library);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "no error";
    }
};

bool ends_with(const std::string& text, const std::string& tail) {
    // The length check has to come first, since the unsigned subtraction after it would wrap for a
    // text shorter than the tail.
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::uint32_t> words_of(const std::shared_ptr<MemoryHolder>& buffer) {
    std::vector<std::uint8_t> bytes;
    // get_contents returns true on failure. The check is an EXPECT because the ASSERT macros
    // return without a value and cannot be used in a function that returns one.
    EXPECT_FALSE(buffer->get_contents(bytes));
    // The division drops trailing bytes that do not fill a word, and the copy uses the same
    // rounded size.
    std::vector<std::uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

// Gives the float's exact bit pattern, so it can be compared with a word from an echo buffer
// without any rounding or conversion.
std::uint32_t bits_of(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

TEST_F(FunctionTest, DefaultLibraryIsTheBundleModule) {
    EXPECT_EQ(default_library_path(),
              std::string(TALVOREN_BUNDLE_ROOT) + "/Contents/Resources/default.fatbin");
    // Starts with text in it so that the check below shows the call clears its argument.
    std::string source = "left over";
    EXPECT_EQ(default_library_source(source), 14695981039346656037ull);  // FNV-1a of ""
    EXPECT_TRUE(source.empty());
    const Function function(fresh_stream(), "kernel_talvoren_pass", false, "");
    // An empty library name selects the default module but is reported back as given, not as the
    // path it resolves to.
    EXPECT_EQ(function.get_library_path(), "");
    EXPECT_EQ(function.get_name(), "kernel_talvoren_pass");
}

TEST_F(FunctionTest, LoadsModuleAndKernelOncePerQueue) {
    const void* stream = fresh_stream();
    const std::uint64_t loads = cudacpu::testing::call_count(Call::module_load);
    const std::uint64_t lookups = cudacpu::testing::call_count(Call::module_get_function);
    // The first Function loads the module and looks the kernel up; the second, with the same
    // stream, library and name, does neither.
    const Function first(stream, "kernel_echo_scalars", false, test_module);
    const Function second(stream, "kernel_echo_scalars", false, test_module);
    EXPECT_EQ(cudacpu::testing::call_count(Call::module_load), loads + 1);
    EXPECT_EQ(cudacpu::testing::call_count(Call::module_get_function), lookups + 1);

    // A new kernel name on the same stream reuses the loaded module and costs only a lookup.
    const Function other_kernel(stream, "kernel_echo_vectors", false, test_module);
    EXPECT_EQ(cudacpu::testing::call_count(Call::module_load), loads + 1);
    EXPECT_EQ(cudacpu::testing::call_count(Call::module_get_function), lookups + 2);

    // Modules are cached per stream, so the same library is loaded again for a new one.
    const Function other_queue(fresh_stream(), "kernel_echo_scalars", false, test_module);
    EXPECT_EQ(cudacpu::testing::call_count(Call::module_load), loads + 2);
}

TEST_F(FunctionTest, OneNameInTwoModulesGivesEachModulesKernel) {
    const void* stream = fresh_stream();
    TextureDesc desc;
    desc.width = 2;
    desc.height = 2;
    const std::vector<float> ones(2 * 2 * 4, 1.0f);
    const Texture source = desc.make(stream, ones.data());
    const Texture destination = desc.make(stream);
    // Both modules have a kernel of this name, and both are used on one stream. The default
    // module's copy gives 1 in the destination and the test module's gives 7. A kernel cache that
    // ignored the library would hand the second pass the first kernel, and the result would stay
    // 1.
    for (const std::string& library : {std::string(), test_module}) {
        Function pass(stream, "kernel_talvoren_pass", false, library);
        pass.execute([&](CommandEncoder& encoder) {
            encoder.set(source, 0);
            encoder.set(destination, 1);
            return encoder_size_from_texture(destination);
        });
        std::vector<float> back(ones.size());
        ASSERT_FALSE(destination->get_contents(back.data(), back.size() * 4));
        EXPECT_EQ(back[0], library.empty() ? 1.0f : 7.0f) << library;
    }
}

TEST_F(FunctionTest, UnknownKernelNamesItself) {
    const std::string text = error_of(fresh_stream(), "kernel_no_such_thing", test_module);
    EXPECT_EQ(text.rfind("CUDA error at ", 0), 0u) << text;
    // The message quotes the failing call as it is written in the source, so renaming a variable
    // in that call also changes this expected text.
    EXPECT_NE(text.find("cuModuleGetFunction(&kernel_, module, kernel_name_.c_str())"),
              std::string::npos)
        << text;
    EXPECT_TRUE(ends_with(text, " kernel: kernel_no_such_thing")) << text;
}

TEST_F(FunctionTest, MissingModuleNamesItsPath) {
    const void* stream = fresh_stream();
    // Read after the stream is made, so the comparison at the end covers only the failed load.
    const CUcontext before = test::current_context();
    const std::string text = error_of(stream, "kernel_talvoren_pass", "/nonexistent/none.fatbin");
    EXPECT_NE(text.find("cuModuleLoad(&module, p_path.c_str())"), std::string::npos) << text;
    EXPECT_TRUE(ends_with(text, " module: /nonexistent/none.fatbin")) << text;
    EXPECT_EQ(test::current_context(), before);
}

TEST_F(FunctionTest, ScalarsArriveAsBound) {
    const void* stream = fresh_stream();
    // Room for 16 words; the kernel's nine scalars fill words 0 to 8.
    const auto out = MemoryHolder::Make(stream, nullptr, 16 * 4, 1);
    Function echo(stream, "kernel_echo_scalars", false, test_module);
    echo.execute([&](CommandEncoder& encoder) {
        encoder.set(2.5f, 0);
        encoder.set(-7, 1);
        encoder.set(true, 2);
        encoder.set(std::uint32_t{4000000000u}, 3);
        encoder.set(std::uint16_t{65000}, 4);
        encoder.set(std::uint8_t{200}, 5);
        encoder.set(std::int16_t{-300}, 6);
        encoder.set(std::int8_t{-100}, 7);
        encoder.set('A', 8);
        encoder.set(out, 9);
        return CommandEncoder::Size{1, 1, 1};
    });
    const std::vector<std::uint32_t> words = words_of(out);
    EXPECT_EQ(words[0], bits_of(2.5f));
    EXPECT_EQ(static_cast<int>(words[1]), -7);
    EXPECT_EQ(words[2], 1u);
    EXPECT_EQ(words[3], 4000000000u);
    // The narrow types must be widened by their own sign. Read as signed, 65000 would arrive as
    // 4294966760, and the 200 in the next word as 4294967240.
    EXPECT_EQ(words[4], 65000u);
    EXPECT_EQ(words[5], 200u);
    EXPECT_EQ(static_cast<int>(words[6]), -300);
    EXPECT_EQ(static_cast<int>(words[7]), -100);
    EXPECT_EQ(words[8], 65u);
}

TEST_F(FunctionTest, VectorsArriveAsBound) {
    const void* stream = fresh_stream();
    // Four element types, each in sizes 2, 3 and 4, make 4 x 9 = 36 words.
    const auto out = MemoryHolder::Make(stream, nullptr, 36 * 4, 1);
    Function echo(stream, "kernel_echo_vectors", false, test_module);
    echo.execute([&](CommandEncoder& encoder) {
        encoder.set(CommandEncoder::vector<float, 2>{1.5f, -2.0f}, 0);
        encoder.set(CommandEncoder::vector<float, 3>{3.0f, 4.0f, 5.0f}, 1);
        encoder.set(CommandEncoder::vector<float, 4>{6.0f, 7.0f, 8.0f, 9.0f}, 2);
        encoder.set(CommandEncoder::vector<std::int32_t, 2>{-1, 2}, 3);
        encoder.set(CommandEncoder::vector<std::int32_t, 3>{-3, 4, -5}, 4);
        encoder.set(CommandEncoder::vector<std::int32_t, 4>{6, -7, 8, -9}, 5);
        encoder.set(CommandEncoder::vector<std::uint32_t, 2>{10u, 11u}, 6);
        encoder.set(CommandEncoder::vector<std::uint32_t, 3>{12u, 13u, 14u}, 7);
        encoder.set(CommandEncoder::vector<std::uint32_t, 4>{15u, 16u, 17u, 18u}, 8);
        encoder.set(std::array<bool, 2>{true, false}, 9);
        encoder.set(std::array<bool, 3>{false, true, true}, 10);
        encoder.set(std::array<bool, 4>{true, true, false, true}, 11);
        encoder.set(out, 12);
        return CommandEncoder::Size{1, 1, 1};
    });
    const std::vector<std::uint32_t> words = words_of(out);
    // Words follow argument order with no padding: the three-element float vector takes words 2 to
    // 4 and the next vector starts at word 5. Bools come back as whole words of 0 or 1, from word
    // 27 on.
    const std::vector<std::uint32_t> expected = {bits_of(1.5f),
                                                 bits_of(-2.0f),
                                                 bits_of(3.0f),
                                                 bits_of(4.0f),
                                                 bits_of(5.0f),
                                                 bits_of(6.0f),
                                                 bits_of(7.0f),
                                                 bits_of(8.0f),
                                                 bits_of(9.0f),
                                                 static_cast<std::uint32_t>(-1),
                                                 2u,
                                                 static_cast<std::uint32_t>(-3),
                                                 4u,
                                                 static_cast<std::uint32_t>(-5),
                                                 6u,
                                                 static_cast<std::uint32_t>(-7),
                                                 8u,
                                                 static_cast<std::uint32_t>(-9),
                                                 10u,
                                                 11u,
                                                 12u,
                                                 13u,
                                                 14u,
                                                 15u,
                                                 16u,
                                                 17u,
                                                 18u,
                                                 1u,
                                                 0u,
                                                 0u,
                                                 1u,
                                                 1u,
                                                 1u,
                                                 1u,
                                                 0u,
                                                 1u};
    // Comparing whole vectors checks the length as well, so the buffer must hold exactly 36 words.
    EXPECT_EQ(words, expected);
}

TEST_F(FunctionTest, MatricesBlocksAndTexturesArriveAsBound) {
    const void* stream = fresh_stream();
    // The kernel fills 37 of the 40 words: 4 + 9 + 16 for the matrices, 3 for the block, 3 that
    // describe the texture and 2 read from a texel.
    const auto out = MemoryHolder::Make(stream, nullptr, 40 * 4, 1);
    TextureDesc desc;
    desc.width = 3;
    desc.height = 2;
    desc.pixel_format = TextureDesc::rgba16_float;
    std::vector<float> texels(3 * 2 * 4, 0.0f);
    // Texels are four floats each, so texel (1, 0) starts at index 4. Both values are exact in
    // half precision, so storing them as rgba16_float loses nothing and the bits can be compared.
    texels[4] = 0.75f;  // texel (1, 0): x
    texels[7] = -2.0f;  // texel (1, 0): w
    const Texture texture = desc.make(stream, texels.data());
    CommandEncoder::matrix<2> m2;
    CommandEncoder::matrix<3> m3;
    CommandEncoder::matrix<4> m4;
    // A single index walks an Armadillo matrix column by column. The value ranges do not overlap
    // (0.5 to 3.5, 10 to 18, -20 to -5), so an element from the wrong matrix shows up.
    for (arma::uword e = 0; e < 16; ++e) {
        if (e < 4) {
            m2(e) = static_cast<float>(e) + 0.5f;
        }
        if (e < 9) {
            m3(e) = static_cast<float>(e) + 10.0f;
        }
        m4(e) = static_cast<float>(e) - 20.0f;
    }
    // 4 + 4 + 4 bytes without padding, so the raw bytes fill exactly three words of the output.
    struct {
        float number = 1.25f;
        std::int32_t count = 42;
        std::uint8_t bytes[4] = {1, 2, 3, 4};
    } block;

    Function echo(stream, "kernel_echo_blocks", false, test_module);
    echo.execute([&](CommandEncoder& encoder) {
        encoder.set(m2, 0);
        encoder.set(m3, 1);
        encoder.set(m4, 2);
        encoder.set(&block, sizeof block, 3);
        encoder.set(texture, 4);
        encoder.set(out, 5);
        return CommandEncoder::Size{1, 1, 1};
    });
    const std::vector<std::uint32_t> words = words_of(out);
    for (std::size_t e = 0; e < 16; ++e) {
        if (e < 4) {
            EXPECT_EQ(words[e], bits_of(static_cast<float>(e) + 0.5f));
        }
        if (e < 9) {
            // The 3 x 3 matrix follows the four words of the 2 x 2 one, and the 4 x 4 starts at 4
            // + 9 = 13, ending at word 28.
            EXPECT_EQ(words[4 + e], bits_of(static_cast<float>(e) + 10.0f));
        }
        EXPECT_EQ(words[13 + e], bits_of(static_cast<float>(e) - 20.0f));
    }
    EXPECT_EQ(words[29], bits_of(1.25f));
    EXPECT_EQ(words[30], 42u);
    // The bytes 1, 2, 3, 4 read as one little-endian word.
    EXPECT_EQ(words[31], 0x04030201u);
    EXPECT_EQ(words[32], 3u);
    EXPECT_EQ(words[33], 2u);
    EXPECT_EQ(words[34], 1u);  // half-stored on the default device
    EXPECT_EQ(words[35], bits_of(0.75f));
    EXPECT_EQ(words[36], bits_of(-2.0f));
}

TEST_F(FunctionTest, ArgumentLeftUnsetIsReportedBeforeTheLaunch) {
    const void* stream = fresh_stream();
    const auto out = MemoryHolder::Make(stream, nullptr, 64, 1);
    Function echo(stream, "kernel_echo_scalars", false, test_module);
    // Empties the list so that the check at the end speaks only for this execute.
    cudacpu::testing::clear_launches();
    try {
        echo.execute([&](CommandEncoder& encoder) {
            encoder.set(out, 9);  // 0 to 8 never set
            return CommandEncoder::Size{1, 1, 1};
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        // The lowest missing index is the one named. Index 9 is set, so 0 to 8 are a gap that
        // execute finds itself, before it calls CUDA to launch.
        EXPECT_STREQ(error.what(), "Argument 0 of kernel kernel_echo_scalars is not set");
    }
    EXPECT_TRUE(cudacpu::testing::launches().empty());
}

TEST_F(FunctionTest, NullBufferLeavesItsArgumentUnset) {
    const void* stream = fresh_stream();
    Function echo(stream, "kernel_echo_scalars", false, test_module);
    EXPECT_THROW(echo.execute([&](CommandEncoder& encoder) {
        for (std::size_t i = 0; i < 9; ++i) {
            encoder.set(0, i);
        }
        // Binding a null holder counts as not binding at all. Index 10 is set after it so that 9
        // becomes a gap between set arguments rather than a missing tail, which is found only at
        // the launch.
        encoder.set(std::shared_ptr<MemoryHolder>(), 9);
        encoder.set(0, 10);
        return CommandEncoder::Size{1, 1, 1};
    }),
                 std::runtime_error);
}

TEST_F(FunctionTest, TrailingArgumentsLeftUnsetFailTheLaunchWithoutHarm) {
    const void* stream = fresh_stream();
    const CUcontext before = test::current_context();
    Function echo(stream, "kernel_echo_scalars", false, test_module);
    try {
        echo.execute([&](CommandEncoder& encoder) {
            // With only argument 0 set there is no gap below the highest index, so execute goes on
            // to launch and the error comes from cuLaunchKernel.
            encoder.set(1.0f, 0);  // the kernel takes ten
            return CommandEncoder::Size{1, 1, 1};
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find(", kernel: kernel_echo_scalars; : cuLaunchKernel("), std::string::npos)
            << text;
    }
    // The launch fails while the kernel's context is current, so the exception has to pass through
    // the code that pops it.
    EXPECT_EQ(test::current_context(), before);
}

TEST_F(FunctionTest, LaunchesOnTheQueueWithTheDeviceGrid) {
    const void* stream = fresh_stream();
    const auto out = MemoryHolder::Make(stream, nullptr, 64, 1);
    Function echo(stream, "kernel_echo_scalars", false, test_module);
    cudacpu::testing::clear_launches();
    echo.execute([&](CommandEncoder& encoder) {
        for (std::size_t i = 0; i < 9; ++i) {
            encoder.set(0, i);
        }
        encoder.set(out, 9);
        // The extent is in threads and is rounded up to whole blocks: 40 / 16 gives 3, 17 / 16
        // gives 2, and the depth of 2 stays 2.
        return CommandEncoder::Size{40, 17, 2};
    });
    const std::vector<cudacpu::testing::Launch> launches = cudacpu::testing::launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].kernel, "kernel_echo_scalars");
    EXPECT_EQ(launches[0].stream, stream);
    EXPECT_EQ(launches[0].block.x, 16u);  // the default device's 16 blocks per multiprocessor
    EXPECT_EQ(launches[0].block.y, 16u);
    EXPECT_EQ(launches[0].grid.x, 3u);
    EXPECT_EQ(launches[0].grid.y, 2u);
    EXPECT_EQ(launches[0].grid.z, 2u);
}

// Here the expected grid counts blocks, unlike the base encoder's grid, which counts threads.
struct ComputeSizeCase {
    int blocks_per_multiprocessor;
    std::uint64_t width, height;
    CommandEncoder::Size grid;
    std::uint64_t block_count;
};

class ComputeSizeTest : public FunctionTest, public testing::WithParamInterface<ComputeSizeCase> {};

TEST_P(ComputeSizeTest, BlockEdgeIsTheDevicesBlocksPerMultiprocessor) {
    const ComputeSizeCase& c = GetParam();
    const Function function(fresh_stream(), "kernel_echo_scalars", false, test_module);
    cudaDeviceProp properties = cudacpu::testing::default_device_properties();
    // Changed after the Function exists, so ask_compute_size must read the property when called. A
    // value remembered from construction would be the default 16 and fail the case with 32.
    properties.maxBlocksPerMultiProcessor = c.blocks_per_multiprocessor;
    cudacpu::testing::set_device_properties(0, properties);
    const CommandEncoder::ComputeSize size = function.ask_compute_size(c.width, c.height, 1);
    const auto edge = static_cast<std::uint64_t>(c.blocks_per_multiprocessor);
    EXPECT_EQ(size.block.width, edge);
    EXPECT_EQ(size.block.height, edge);
    EXPECT_EQ(size.block.depth, 1u);
    EXPECT_EQ(size.grid.width, c.grid.width);
    EXPECT_EQ(size.grid.height, c.grid.height);
    EXPECT_EQ(size.grid.depth, 1u);
    EXPECT_EQ(size.block_count, c.block_count);
}

// 1920 x 1080 in blocks of 32 is 60 x 33.75, rounded up to 60 x 34 = 2040 blocks; in blocks of 16
// it is 120 x 68 = 8160. A width of 0 gives no blocks and is not an error.
INSTANTIATE_TEST_SUITE_P(Devices, ComputeSizeTest,
                         testing::Values(ComputeSizeCase{32, 1920, 1080, {60, 34, 1}, 2040},
                                         ComputeSizeCase{16, 1920, 1080, {120, 68, 1}, 8160},
                                         ComputeSizeCase{16, 0, 1080, {0, 68, 1}, 0}));

TEST_F(FunctionTest, DeviceWithoutBlockSizeIsAnError) {
    const Function function(fresh_stream(), "kernel_echo_scalars", false, test_module);
    cudaDeviceProp properties = cudacpu::testing::default_device_properties();
    // The property is the block edge the extent is divided by, so 0 has to end in an exception and
    // not in a division.
    properties.maxBlocksPerMultiProcessor = 0;
    cudacpu::testing::set_device_properties(0, properties);
    EXPECT_THROW(function.ask_compute_size(16, 16, 1), std::runtime_error);
}

class FunctionWaitTest : public FunctionTest {
  protected:
    // Runs one launch of the scalar echo kernel with all ten arguments bound, so that an error in
    // these tests comes from the call made to fail and not from a missing argument. The buffer is
    // made on the Function's own queue.
    void run(Function& echo) {
        const auto out = MemoryHolder::Make(echo.get_command_queue(), nullptr, 64, 1);
        echo.execute([&](CommandEncoder& encoder) {
            for (std::size_t i = 0; i < 9; ++i) {
                encoder.set(0, i);
            }
            encoder.set(out, 9);
            return CommandEncoder::Size{1, 1, 1};
        });
    }
};

TEST_F(FunctionWaitTest, WithoutWaitingNoEventIsMade) {
    Function echo(fresh_stream(), "kernel_echo_scalars", false, test_module);
    // Read after construction, so only events created by execute would raise the count.
    const std::uint64_t events = cudacpu::testing::call_count(Call::event_create);
    run(echo);
    EXPECT_EQ(cudacpu::testing::call_count(Call::event_create), events);
}

TEST_F(FunctionWaitTest, WaitingWaitsForAnEventAfterTheLaunchAndReleasesIt) {
    // The third argument asks execute to wait for the kernel.
    Function echo(fresh_stream(), "kernel_echo_scalars", true, test_module);
    const std::uint64_t records = cudacpu::testing::call_count(Call::event_record);
    const std::uint64_t waits = cudacpu::testing::call_count(Call::event_synchronize);
    const std::size_t live = cudacpu::testing::live_objects().events;
    run(echo);
    EXPECT_EQ(cudacpu::testing::call_count(Call::event_record), records + 1);
    EXPECT_EQ(cudacpu::testing::call_count(Call::event_synchronize), waits + 1);
    // An equal count of live events means the one made for the wait was destroyed again.
    EXPECT_EQ(cudacpu::testing::live_objects().events, live);
}

TEST_F(FunctionWaitTest, FailedWaitNamesTheKernelAndPopsTheContext) {
    Function echo(fresh_stream(), "kernel_echo_scalars", true, test_module);
    const CUcontext before = test::current_context();
    const std::size_t live = cudacpu::testing::live_objects().events;
    // The launch itself succeeds and the error comes from the wait, when the event already exists
    // and the context is pushed. Both have to be undone although execute leaves by an exception.
    cudacpu::testing::fail_next(Call::event_synchronize);
    try {
        run(echo);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(
            ends_with(error.what(), ", kernel: kernel_echo_scalars; : cudaEventSynchronize(stop)"))
            << error.what();
    }
    EXPECT_EQ(test::current_context(), before);
    EXPECT_EQ(cudacpu::testing::live_objects().events, live);
}

TEST_F(FunctionWaitTest, FailedLaunchNamesTheKernel) {
    // Waiting is off, so execute makes no event and the launch is the step that fails.
    Function echo(fresh_stream(), "kernel_echo_scalars", false, test_module);
    cudacpu::testing::fail_next(Call::launch_kernel);
    try {
        run(echo);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        // The match stops at the opening parenthesis, so the launch's argument list can change
        // without breaking this test.
        EXPECT_NE(
            std::string(error.what()).find(", kernel: kernel_echo_scalars; : cuLaunchKernel("),
            std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace talvoren
