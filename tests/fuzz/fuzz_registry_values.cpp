// What the settings store makes of the bytes the registry hands back, for
// any bytes and sizes: the values read back into the settings record, and
// "InstallLocation" made into the install directory. Each result must be
// what a plain model of the rules gives, and nothing is read or written
// outside the bytes read, the record or the directory buffer.
//
// Input: bytes 0-1 the directory buffer's size (1..260); bytes 2-3 the
// size read of "InstallLocation" (0..599), followed by that many bytes;
// then any number of value reads, each a byte choosing the value (of those
// a save writes), a byte giving the size read (0..32) and that many bytes. Sizes run short
// when the input ends.
#include <stdint.h>
#include <string.h>

#include <memory>
#include <string>

#include "common/run_state.h"
#include "settings/settings.h"
#include "support/settings_values.h"

namespace {

// The record as the model sees it: the fields of the values read back
// (ExpectedReadBackCount of them), in reading order, the numbers of 4 bytes
// and then the GUIDs of 16, each read from the value of its name. The other
// values a save writes are never read back.
static_assert(sizeof(SettingsRecord) == ExpectedRecordSize,
              "the record is the fields of the written-out list's read-back values, with no gaps");

// The model's field of a value: its place among the values read back, or
// 0 for a value that is not read back.
int ModelPlace(const char *name)
{
    const ExpectedValue *value = ExpectedValueNamed(name);
    return value ? value->LoadPlace : 0;
}

// Bytes in a heap block of exactly their size (never null, even when
// empty), so that reading or writing past them is caught.
struct Block {
    std::unique_ptr<char[]> Bytes;
    size_t Size;

    explicit Block(size_t size, char fill = 0) : Bytes(new char[size]), Size(size) { memset(Bytes.get(), fill, size); }
    char *Data() const { return Bytes.get(); }
};

struct Reader {
    const uint8_t *Data;
    size_t Left;

    unsigned Number(size_t bytes)
    {
        unsigned number = 0;
        for (size_t i = 0; i < bytes && Left > 0; ++i, ++Data, --Left)
            number |= (unsigned)*Data << (8 * i);
        return number;
    }

    // Up to size bytes, fewer when the input ends first.
    Block Bytes(size_t size)
    {
        Block bytes(size < Left ? size : Left);
        memcpy(bytes.Data(), Data, bytes.Size);
        Data += bytes.Size;
        Left -= bytes.Size;
        return bytes;
    }
};

void CheckInstallDir(unsigned dirSize, const Block &value)
{
    // The model: the text ends at the first NUL or after the last byte
    // read, and gets a backslash unless it has one; refused when empty or
    // when that and a terminator do not fit.
    std::string text(value.Data(), strnlen(value.Data(), value.Size));
    std::string expected = text;
    if (!expected.empty() && expected.back() != '\\')
        expected += '\\';
    int accepted = !text.empty() && expected.size() + 1 <= dirSize;

    Block dir(dirSize, '#');
    int result = InstallDirFromValue(dir.Data(), dirSize, value.Data(), (unsigned)value.Size);
    if (result != accepted)
        __builtin_trap();
    if (!accepted) {
        if (dir.Data()[0] != '\0')
            __builtin_trap();
        return;
    }
    if (memchr(dir.Data(), '\0', dirSize) == nullptr || std::string(dir.Data()) != expected)
        __builtin_trap();
}

void CheckValueRead(size_t index, const Block &bytes)
{
    uint8_t before[ExpectedRecordSize];
    memcpy(before, &Settings, ExpectedRecordSize);
    StoreReadValue(SettingsValues[index], bytes.Data(), bytes.Size);

    uint8_t expected[ExpectedRecordSize];
    memcpy(expected, before, ExpectedRecordSize);
    int place = ModelPlace(SettingsValues[index].Name);
    if (place != 0 && bytes.Size == ExpectedSize(LoadedValue(place)))
        memcpy(expected + ExpectedFieldOffset(place), bytes.Data(), bytes.Size);
    if (memcmp(expected, &Settings, ExpectedRecordSize) != 0)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Reader input = {data, size};
    unsigned dirSize = 1 + input.Number(2) % PathSize;
    unsigned valueSize = input.Number(2) % 600;
    CheckInstallDir(dirSize, input.Bytes(valueSize));

    Settings = DefaultSettings;
    while (input.Left > 0) {
        size_t index = input.Number(1) % SettingsValueCount;
        size_t sizeRead = input.Number(1) % 33;
        CheckValueRead(index, input.Bytes(sizeRead));
    }
    return 0;
}
