#pragma once

#include <cstdint>

// A notice posted on the event hub comes back to its poster as an action of the action service:
// code kNoticeAction on channel kNoticeChannel, carrying one record of kNoticeRecordSize bytes.
// The record holds the notice's type and handle, then the posted bytes from kNoticeDataOffset.
inline constexpr uint16_t kNoticeAction = 3;
inline constexpr int32_t kNoticeChannel = 13;

inline constexpr int32_t kNoticeRecordSize = 520;
inline constexpr int32_t kNoticeTypeOffset = 0;
inline constexpr int32_t kNoticeHandleOffset = 4;
inline constexpr int32_t kNoticeDataOffset = 8;
inline constexpr int32_t kNoticeMaxData = kNoticeRecordSize - kNoticeDataOffset;
