// CRC-16/MODBUS, the checksum in the first two bytes of every menu file record.
#pragma once

#include <cstddef>
#include <cstdint>

extern const uint16_t l_Crc16Table[256];

// 0xFFFF for no bytes; 0x4B37 for "123456789".
uint16_t Utility_getCRC16(const void* data, uint16_t size);

// Continues a CRC register over size more bytes, by the fastest way this
// processor offers that gave the table's values in the start-up self-test.
uint16_t Crc16_update(uint16_t crc, const void* data, std::size_t size);
// The same, one table lookup per byte: the reference the others are held to.
uint16_t Crc16_updateByTable(uint16_t crc, const void* data, std::size_t size);
// The same, sixteen bytes per step through tables derived from the byte table.
uint16_t Crc16_updateSliced(uint16_t crc, const void* data, std::size_t size);
// "carry-less multiply, 512-bit", "carry-less multiply", "slice-by-16" or "byte
// table": the way Crc16_update took.
const char* Crc16_method();
