// A set of lambdas as one visitor, for std::visit over the commands.
#pragma once

namespace banko::server {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace banko::server
