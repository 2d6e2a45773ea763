#pragma once
// The operations behind some device-level commands that other parts of the
// 4x8 device provide (files, the routing wizard): the commands call them
// here, and each forwards to its operation.
#include <string>

#include "platform/CString.h"

class CProcessor4x8Device;
class CSelvaPresetHeader;
class CSelvaSettings;

bool SupportsLockedSettingsSeam(CProcessor4x8Device& device);
void LoadPresetFileSeam(CProcessor4x8Device& device, const CString& path);
void LoadKoraPresetFileSeam(CProcessor4x8Device& device, const CString& path);
void LoadLockedPresetFileSeam(CProcessor4x8Device& device, const CString& path, bool unlocked);
void SavePresetFileSeam(CProcessor4x8Device& device, const CString& path);
void SaveLockedPresetFileSeam(CProcessor4x8Device& device, const CString& path, CSelvaPresetHeader& header,
                              CSelvaSettings& settings, const std::string& utf8Password);
void SaveLibraryFileSeam(CProcessor4x8Device& device, const CString& path);
// True when the reader took the file.
bool LoadLibraryFileSeam(CProcessor4x8Device& device, const CString& path, bool firstGeneration);
// Modal; the caller keeps the device busy around it.
void RunRoutingWizardSeam(CProcessor4x8Device& device);
