// The server of the Start benchmark: a program that ends as soon as it starts.
int main() {
  return 0;
}
