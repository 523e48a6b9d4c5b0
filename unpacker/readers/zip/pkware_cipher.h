#pragma once
// The traditional PKWARE stream cipher: three 32-bit keys set up from the
// password, a key-stream byte per data byte, the keys updated with each
// plain byte.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qor::zip {

class PkwareKeys {
public:
    PkwareKeys() = default;
    explicit PkwareKeys(std::string_view password) { Reset(password); }

    void Reset(std::string_view password);
    // Decrypts `size` bytes in place, updating the keys with each plain byte.
    void Decrypt(uint8_t* data, size_t size);
    // Decrypts the 12-byte encryption header and returns its last plain
    // byte, which the caller compares with its check byte.
    uint8_t DecryptHeader(const uint8_t header[12]);

private:
    uint8_t StreamByte() const {
        const uint32_t t = (keys_[2] & 0xFFFF) | 2;
        return static_cast<uint8_t>((t * (t ^ 1)) >> 8);
    }
    void Update(uint8_t plain);

    uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

}  // namespace qor::zip
