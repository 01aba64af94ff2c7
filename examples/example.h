// SPDX-License-Identifier: Apache-2.0
// The example program's parts: the built-in records, the round trip with its
// report, and the effect-registry walk-through.
#pragma once

#include <tavrel/audio/RuvoUtils.h>

#include <ostream>
#include <string>
#include <vector>

namespace example {

// A loudspeaker output device port: three rates, two masks, two formats, one
// gain with ramp limits, and a device configuration with an address.
audio_port speakerPort();
// A mix port feeding the primary output.
audio_port mixPort();
// A mix port as found in memory that was used before: stale bytes after the
// name, beyond every count and outside the extension arms, and a
// configuration that has no role yet.
audio_port stalePort();
// An offloaded stream configuration whose block header and padding were
// written by someone else: the round trip normalises them.
audio_config streamConfig();

// The ports written by --write-sample, in file order.
std::vector<audio_port> samplePorts();

// Converts the record to the interface form and back, prints both forms side
// by side and reports which bytes the round trip changed and why. Returns
// false if a byte that a conversion carries came back different.
bool showRoundTrip(std::ostream& out, const std::string& title, const audio_port& port);
bool showRoundTrip(std::ostream& out, const std::string& title, const audio_config& config);

// Registers a few effect handles with the process-wide EffectMap, looks them
// up by id and removes them, printing each step.
void showRegistry(std::ostream& out);

}  // namespace example
