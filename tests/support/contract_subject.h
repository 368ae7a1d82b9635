#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace quenzart::testing {

// What a contract suite is instantiated with: a name for the test names and
// a factory of a fresh subject for each test.
template <typename Interface>
struct SubjectFactory {
  std::string name;
  std::function<std::unique_ptr<Interface>()> make;

  friend void PrintTo(const SubjectFactory& factory, std::ostream* out) { *out << factory.name; }
};

// The factory of a subject made with no arguments.
template <typename Interface, typename Subject>
SubjectFactory<Interface> FactoryOf(std::string name) {
  return {std::move(name), [] { return std::unique_ptr<Interface>(std::make_unique<Subject>()); }};
}

}  // namespace quenzart::testing
