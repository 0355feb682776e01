#pragma once
// The hosted service's client libraries. One configuration per process reads
// the service options file from the main bundle and starts every library part.

namespace service {

class HostedService {
public:
  HostedService() = delete;

  // Raises NSException at a second call, and when the options file is
  // missing or invalid, with a reason that names the file and the fault.
  static void configure();
};

}  // namespace service
