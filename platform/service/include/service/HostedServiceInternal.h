#pragma once
// Inside the hosted service's configuration: the package it reads from is a
// parameter here, and the library parts that it started can be listed.

#include <string>
#include <vector>

class NSBundle;

namespace service::internal {

// What HostedService::configure() does, for the given application package.
void configureFromBundle(const NSBundle& bundle);

// The library parts that are running, in the order they started; empty until
// a configuration has succeeded.
std::vector<std::string> runningParts();

}  // namespace service::internal
