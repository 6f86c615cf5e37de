#include "graphics/huffman_code.h"

namespace {

constexpr int kMaxCodeLen = kHuffmanMaxLength;

void heapDown(HuffmanScratch& w, int size, int i) {
  const word node = w.heap[i];
  const dword f = w.nodeFreq[node];
  for (;;) {
    int child = 2 * i;
    if (child > size) break;
    if (child < size && w.nodeFreq[w.heap[child + 1]] < w.nodeFreq[w.heap[child]]) child++;
    if (w.nodeFreq[w.heap[child]] >= f) break;
    w.heap[i] = w.heap[child];
    i = child;
  }
  w.heap[i] = node;
}

}  // namespace

// Longer than the plug-in's functions usually are, on purpose: the tree build, the
// length limit and the canonical codes share one scratch and read best as one pass.
int HuffmanCode(HuffmanScratch& w, int n, const word* freq, byte* len, word* code) {
  int used = 0, last = 0;
  for (int i = 0; i < n; i++) {
    len[i] = 0;
    w.nodeFreq[i] = freq[i];
    if (freq[i] != 0) {
      w.heap[++used] = static_cast<word>(i);
      last = i;
    }
  }
  if (used < 2) {
    code[last] = 0;
    return last;
  }
  int size = used;
  for (int i = size / 2; i >= 1; i--) heapDown(w, size, i);
  int next = n, sorted = 0;
  while (size > 1) {
    const word a = w.heap[1];
    if (a < n) w.order[sorted++] = a;
    w.heap[1] = w.heap[size--];
    heapDown(w, size, 1);
    const word b = w.heap[1];
    if (b < n) w.order[sorted++] = b;
    w.nodeFreq[next] = w.nodeFreq[a] + w.nodeFreq[b];
    w.parent[a] = w.parent[b] = static_cast<word>(next);
    w.heap[1] = static_cast<word>(next);
    heapDown(w, size, 1);
    next++;
  }
  // Leaves leave the heap in order of rising frequency; depths from the root
  // down (a parent always has the higher number), saturated past the limit.
  const int root = next - 1;
  w.depth[root] = 0;
  for (int k = root - 1; k >= n; k--) {
    const int d = w.depth[w.parent[k]] + 1;
    w.depth[k] = static_cast<byte>(d > kMaxCodeLen ? kMaxCodeLen + 1 : d);
  }
  dword count[kMaxCodeLen + 2] = {};
  for (int i = 0; i < sorted; i++) {
    const int d = w.depth[w.parent[w.order[i]]] + 1;
    count[d > kMaxCodeLen ? kMaxCodeLen : d]++;
  }
  // Leaves cut back to 16 bits overfill the code space: move leaves down
  // from the deepest shorter level until it is exactly full again.
  dword sum = 0;
  for (int l = 1; l <= kMaxCodeLen; l++) sum += count[l] << (kMaxCodeLen - l);
  while (sum != (1u << kMaxCodeLen)) {
    count[kMaxCodeLen]--;
    for (int l = kMaxCodeLen - 1; l > 0; l--)
      if (count[l] != 0) {
        count[l]--;
        count[l + 1] += 2;
        break;
      }
    sum--;
  }
  int k = 0;
  for (int l = kMaxCodeLen; l >= 1; l--)
    for (dword c = count[l]; c > 0; c--) len[w.order[k++]] = static_cast<byte>(l);
  dword nextCode[kMaxCodeLen + 1];
  dword start = 0;
  for (int l = 1; l <= kMaxCodeLen; l++) {
    nextCode[l] = start;
    start = (start + count[l]) << 1;
  }
  for (int i = 0; i < n; i++)
    if (len[i] != 0) code[i] = static_cast<word>(nextCode[len[i]]++);
  return -1;
}
