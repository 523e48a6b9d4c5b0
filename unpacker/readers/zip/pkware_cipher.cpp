/*
 * Implements the key schedule and byte decryption of the traditional PKWARE cipher, using zlib's
 * CRC-32 table.
 */
#include "zip/pkware_cipher.h"

#include <zlib.h>

namespace qor::zip {
namespace {

// One step of the CRC-32 register, as the cipher's key schedule uses it.
uint32_t CrcStep(uint32_t crc, uint8_t byte) {
    static const z_crc_t* table = get_crc_table();
    return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

}  // namespace

void PkwareKeys::Reset(std::string_view password) {
    keys_[0] = 0x12345678u;
    keys_[1] = 0x23456789u;
    keys_[2] = 0x34567890u;
    for (char c : password) Update(static_cast<uint8_t>(c));
}

void PkwareKeys::Update(uint8_t plain) {
    keys_[0] = CrcStep(keys_[0], plain);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
    keys_[2] = CrcStep(keys_[2], static_cast<uint8_t>(keys_[1] >> 24));
}

void PkwareKeys::Decrypt(uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        data[i] ^= StreamByte();
        // The keys advance with each decrypted byte, so bytes must be decrypted once and in order.
        Update(data[i]);
    }
}

uint8_t PkwareKeys::DecryptHeader(const uint8_t header[12]) {
    uint8_t plain[12];
    // A copy is decrypted, so the caller's header stays as read while the keys still advance past
    // its 12 bytes.
    for (int i = 0; i < 12; ++i) plain[i] = header[i];
    Decrypt(plain, 12);
    return plain[11];
}

}  // namespace qor::zip
