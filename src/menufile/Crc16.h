// CRC-16/MODBUS, the checksum in the first two bytes of every menu file record.
#pragma once

#include <cstdint>

extern const uint16_t l_Crc16Table[256];

// 0xFFFF for no bytes; 0x4B37 for "123456789".
uint16_t Utility_getCRC16(const void* data, uint16_t size);
